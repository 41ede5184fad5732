#include "owhost/plausibility.h"

#include <algorithm>

namespace owhost {

std::vector<std::string> PlausibilityWarnings(std::span<const uint8_t> prefix) {
  std::vector<std::string> warnings;
  // A document opens with its initial ruler, which ends with 0x11 inside the
  // first block; without one the module reads the ruler into the text.
  constexpr uint8_t kRulerEnd = 0x11;
  const auto block = prefix.first(std::min(prefix.size(), kPlausibilityPrefix));
  if (std::find(block.begin(), block.end(), kRulerEnd) == block.end()) {
    warnings.push_back(
        "no ruler end in the first 512 bytes: this may not be an OfficeWriter document");
  }
  return warnings;
}

}  // namespace owhost
