/*
 * Runs PlausibilityWarnings over a table of byte prefixes and compares how many warnings come
 * back, not their wording.
 */
#include "owhost/plausibility.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Plausibility, WantsARulerEndInTheFirstBlock) {
  struct Case {
    const char* name;
    std::vector<uint8_t> prefix;
    size_t warnings;
  };
  std::vector<uint8_t> late_end(600, 'x');
  late_end[550] = 0x11;  // past the first block: the check sees only 512 bytes
  // Index 511 is the last byte of a 512-byte block, so together with index 550 above this pins the
  // limit from both sides.
  std::vector<uint8_t> end_at_edge(512, 'x');
  end_at_edge[511] = 0x11;
  const Case cases[] = {
      {"plain ruler", {'W', '.', 0x10, 0x11}, 0},
      {"ruler end last in the block", end_at_edge, 0},
      {"no ruler end", std::vector<uint8_t>(512, 'x'), 1},
      {"ruler end after the block", late_end, 1},
      {"empty", {}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(owhost::PlausibilityWarnings(c.prefix).size(), c.warnings) << c.name;
  }
}

}  // namespace
