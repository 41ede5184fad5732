#include "owhost/plausibility.h"

#include <algorithm>

#include "owformat/facts.h"

namespace owhost {

static_assert(kPlausibilityPrefix == owformat::kBlockSize,
              "the check reads the initial ruler's block");

std::vector<std::string> PlausibilityWarnings(std::span<const uint8_t> prefix) {
  std::vector<std::string> warnings;
  // A document opens with its initial ruler, which ends inside the first
  // block; without one the module reads the ruler into the text.
  const auto block = prefix.first(std::min(prefix.size(), kPlausibilityPrefix));
  if (std::find(block.begin(), block.end(), owformat::kRulerEnd) == block.end()) {
    warnings.push_back(
        "no ruler end in the first 512 bytes: this may not be an OfficeWriter document");
  }
  return warnings;
}

}  // namespace owhost
