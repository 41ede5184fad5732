/*
 * Checks a ruler and writes it as one byte per column, followed by an end byte. AppendRuler
 * validates, then looks up the spacing code, and only then touches the output, so a refused ruler
 * leaves it unchanged. The spacing code occupies column 0, where a tab stop may also lie, which is
 * why the two are checked together.
 */
#include "owwrite/ruler.h"

#include <string>

#include "owformat/facts.h"
#include "owwrite/error.h"

namespace owwrite {
namespace {

// Any byte other than a stop or the closing byte marks a column without a
// stop; '.' keeps rulers readable in a hex dump.
constexpr char kNoStop = '.';

void Validate(const Ruler& ruler) {
  if (ruler.stops.size() > owformat::kMaxTabStops) {
    throw Error("a ruler holds at most " + std::to_string(owformat::kMaxTabStops) +
                " tab stops, not " + std::to_string(ruler.stops.size()));
  }
  for (std::size_t i = 0; i < ruler.stops.size(); ++i) {
    const unsigned stop = ruler.stops[i];
    if (stop > owformat::kMaxStopColumn) {
      throw Error("tab stop at column " + std::to_string(stop) + " lies beyond column " +
                  std::to_string(owformat::kMaxStopColumn));
    }
    // Later code relies on this order, taking the last stop as the largest.
    if (i > 0 && stop <= ruler.stops[i - 1]) {
      throw Error("tab stops must ascend without repeats (" +
                  std::to_string(ruler.stops[i - 1]) + " then " + std::to_string(stop) +
                  ")");
    }
  }
  if (!ruler.stops.empty() && ruler.stops.front() == 0 &&
      ruler.spacing != owformat::kDefaultLineSpacing) {
    throw Error(
        "a tab stop at column 0 takes the place of the line-spacing code, so it "
        "needs spacing 240");
  }
  if (ruler.width > kMaxRulerWidth) {
    throw Error("ruler width " + std::to_string(ruler.width) + " exceeds " +
                std::to_string(kMaxRulerWidth) + " columns");
  }
  // A stop at column 8 needs a width of at least 9. Width 0 passes, as AppendRuler then derives
  // one.
  if (ruler.width != 0 && !ruler.stops.empty() && ruler.width <= ruler.stops.back()) {
    throw Error("ruler width " + std::to_string(ruler.width) +
                " does not reach the tab stop at column " +
                std::to_string(ruler.stops.back()));
  }
}

}  // namespace

uint8_t SpacingCode(uint16_t spacing_twips) {
  if (spacing_twips == owformat::kDefaultLineSpacing) return owformat::kSingleSpacingCode;
  for (const owformat::LineSpacingCode& entry : owformat::kLineSpacingCodes) {
    if (entry.twips == spacing_twips) return entry.code;
  }
  std::string known;
  for (const uint16_t twips : kLineSpacings) {
    known += (known.empty() ? "" : ", ") + std::to_string(twips);
  }
  throw Error("line spacing " + std::to_string(spacing_twips) + " is not one of " +
              known + " twips");
}

void AppendRuler(std::string& out, const Ruler& ruler) {
  Validate(ruler);
  const uint8_t code = SpacingCode(ruler.spacing);
  std::size_t width = ruler.width;
  // Just enough for the last stop: stops 8 and 16 give 17 columns. Without stops one column
  // remains, so the code always has a place.
  if (width == 0) width = ruler.stops.empty() ? 1 : ruler.stops.back() + 1u;

  const std::size_t start = out.size();
  out.append(width, kNoStop);
  out[start] = static_cast<char>(code);
  // Runs after the code is stored, so a stop at column 0 replaces it; Validate lets that happen
  // only with the default spacing.
  for (const unsigned stop : ruler.stops)
    out[start + stop] = static_cast<char>(owformat::kRulerStop);
  out.push_back(static_cast<char>(owformat::kRulerEnd));
}

}  // namespace owwrite
