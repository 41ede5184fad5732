// A ruler: line spacing and tab stops, written as one byte per column.
#ifndef OWWRITE_RULER_H
#define OWWRITE_RULER_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "owformat/facts.h"

namespace owwrite {

struct Ruler {
  // Line spacing in twips: 60, 120, 240, 360, 480 or 720.
  uint16_t spacing = owformat::kDefaultLineSpacing;
  // Tab stop columns, strictly ascending, each 0 to 255 (the decoder keeps
  // a stop column in one byte). Column 0 is the line-spacing code byte, so
  // a stop there is only possible with spacing 240.
  std::vector<uint16_t> stops = {};
  // Number of columns before the closing byte; 0 means "just past the last
  // stop" (at least 1, the code byte). At most 511, so that the initial
  // ruler fits its block.
  uint16_t width = 0;

  friend bool operator==(const Ruler&, const Ruler&) = default;
};

// The initial ruler's columns and its closing byte fill at most its block.
inline constexpr uint16_t kMaxRulerWidth = owformat::kBlockSize - 1;

// Every line spacing a ruler can carry, in twips, ascending: single spacing
// and those of the other codes.
inline constexpr auto kLineSpacings = [] {
  std::array<uint16_t, owformat::kLineSpacingCodes.size() + 1> spacings{};
  spacings[0] = owformat::kDefaultLineSpacing;
  for (std::size_t i = 0; i < owformat::kLineSpacingCodes.size(); ++i) {
    spacings[i + 1] = owformat::kLineSpacingCodes[i].twips;
  }
  std::sort(spacings.begin(), spacings.end());
  return spacings;
}();

// The code byte that stands for a line spacing. Throws Error for a spacing
// that has no code.
uint8_t SpacingCode(uint16_t spacing_twips);

// The ruler's bytes: code byte, one byte per further column (0x10 at a stop,
// '.' elsewhere), closing 0x11. Throws Error for an invalid ruler.
void AppendRuler(std::string& out, const Ruler& ruler);

}  // namespace owwrite

#endif  // OWWRITE_RULER_H
