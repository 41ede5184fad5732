/*
 * Parses trace text, renders it with the trace format and compares the output, which repeats the
 * calls one per line and ends with a count of begun and ended regions.
 */
#include <gtest/gtest.h>

#include <string>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

// The calls must come back unchanged, indentation inside the region included, so only the summary
// line is new.
TEST(TraceRenderer, WritesOneLinePerCallAndChecksRegionBalance) {
  const std::string calls =
      "EmitSectionKind 0 0 0\n"
      "EmitProperty 8 2 1 0\n"
      "EmitLineSpacing 3 360 0 0\n"
      "EmitTabStop 1 0 1152\n"
      "EmitChar 65 'A'\n"
      "EmitChar 17\n"
      "EmitSpecialChar 1\n"
      "EmitBreak 1 0 -> 0\n"
      "BeginRegion 2685009920 1024 0\n"
      "  EmitCharHeight 24\n"
      "  EmitFont 65486\n"
      "EndRegion 2685009920 4294967295\n"
      "AbortRead 9\n";
  EXPECT_EQ(Render(Format::kTrace, calls),
            calls + "# regions balanced: 1 begun, 1 ended\n");
}

// The missing half of a pair still gets its own count of 0. Region arguments are filled in: 0 or
// nothing comes out as 2685009920.
TEST(TraceRenderer, ReportsUnbalancedRegions) {
  EXPECT_EQ(Render(Format::kTrace, "BeginRegion 0 1024 0\n"),
            "BeginRegion 2685009920 1024 0\n# regions unbalanced: 1 begun, 0 ended\n");
  EXPECT_EQ(Render(Format::kTrace, "EndRegion\n"),
            "EndRegion 2685009920 4294967295\n# regions unbalanced: 0 begun, 1 ended\n");
}

}  // namespace
}  // namespace owrender::testing
