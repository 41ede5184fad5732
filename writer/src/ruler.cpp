#include "owwrite/ruler.h"

#include <string>

#include "owwrite/error.h"
#include "owwrite/tokens.h"

namespace owwrite {
namespace {

// Any byte other than a stop or the closing byte marks a column without a
// stop; '.' keeps rulers readable in a hex dump.
constexpr char kNoStop = '.';

void Validate(const Ruler& ruler) {
  if (ruler.stops.size() > kMaxStops) {
    throw Error("a ruler holds at most " + std::to_string(kMaxStops) +
                " tab stops, not " + std::to_string(ruler.stops.size()));
  }
  for (std::size_t i = 0; i < ruler.stops.size(); ++i) {
    const unsigned stop = ruler.stops[i];
    if (stop > kMaxStopColumn) {
      throw Error("tab stop at column " + std::to_string(stop) + " lies beyond column " +
                  std::to_string(kMaxStopColumn));
    }
    if (i > 0 && stop <= ruler.stops[i - 1]) {
      throw Error("tab stops must ascend without repeats (" +
                  std::to_string(ruler.stops[i - 1]) + " then " + std::to_string(stop) +
                  ")");
    }
  }
  if (!ruler.stops.empty() && ruler.stops.front() == 0 && ruler.spacing != 240) {
    throw Error(
        "a tab stop at column 0 takes the place of the line-spacing code, so it "
        "needs spacing 240");
  }
  if (ruler.width > kMaxRulerWidth) {
    throw Error("ruler width " + std::to_string(ruler.width) + " exceeds " +
                std::to_string(kMaxRulerWidth) + " columns");
  }
  if (ruler.width != 0 && !ruler.stops.empty() && ruler.width <= ruler.stops.back()) {
    throw Error("ruler width " + std::to_string(ruler.width) +
                " does not reach the tab stop at column " +
                std::to_string(ruler.stops.back()));
  }
}

}  // namespace

uint8_t SpacingCode(uint16_t spacing_twips) {
  switch (spacing_twips) {
    case 60:
      return 'Q';
    case 120:
      return 'H';
    case 240:
      return '1';
    case 360:
      return 'W';
    case 480:
      return '2';
    case 720:
      return '3';
    default:
      throw Error("line spacing " + std::to_string(spacing_twips) +
                  " is not one of 60, 120, 240, 360, 480, 720 twips");
  }
}

void AppendRuler(std::string& out, const Ruler& ruler) {
  Validate(ruler);
  const uint8_t code = SpacingCode(ruler.spacing);
  std::size_t width = ruler.width;
  if (width == 0) width = ruler.stops.empty() ? 1 : ruler.stops.back() + 1u;

  const std::size_t start = out.size();
  out.append(width, kNoStop);
  out[start] = static_cast<char>(code);
  for (const unsigned stop : ruler.stops)
    out[start + stop] = static_cast<char>(token::kTab);
  out.push_back(static_cast<char>(token::kParagraphEnd));
}

}  // namespace owwrite
