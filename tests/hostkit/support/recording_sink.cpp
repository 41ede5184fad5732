#include "recording_sink.h"

#include <algorithm>

namespace hostkit_test {
namespace {

std::string Join(const char* name, std::initializer_list<uint32_t> values) {
  std::string line = name;
  for (uint32_t v : values) line += " " + std::to_string(v);
  return line;
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The announcement block ending with the character height at `height`:
// walks back over tab list, alignment, indent, line spacing, attributes.
size_t AnnouncementStart(const std::vector<std::string>& e, size_t height) {
  size_t i = height;
  if (i > 0 && e[i - 1] == "property 23 0 0 0") --i;
  while (i > 0 && StartsWith(e[i - 1], "tabstop ")) --i;
  const char* before_tabs[] = {"property 21 0 0 0", "property 12 1 0 0",
                               "property 13 0 0 0"};
  for (const char* expected : before_tabs) {
    if (i > 0 && e[i - 1] == expected) --i;
  }
  if (i > 0 && StartsWith(e[i - 1], "linespacing ")) --i;
  if (i > 0 && StartsWith(e[i - 1], "property 8 4 ")) --i;
  if (i > 0 && StartsWith(e[i - 1], "property 8 2 ")) --i;
  return i;
}

}  // namespace

void RecordingSink::OnChar(uint32_t code) noexcept { Add(Join("char", {code})); }
void RecordingSink::OnSpecialChar(uint32_t code) noexcept { Add(Join("special", {code})); }
void RecordingSink::OnCharHeight(uint32_t height) noexcept { Add(Join("height", {height})); }
void RecordingSink::OnTabStop(const TabStopRecord& stop) noexcept {
  Add(Join("tabstop", {stop.Kind, stop.PositionTwips}));
}
uint16_t RecordingSink::OnBreak(uint32_t kind, uint32_t zero) noexcept {
  Add(Join("break", {kind, zero}));
  if (kind == OW_BREAK_LINE && !region_open_) stop_points.push_back(events.size());
  return OW_BREAK_GO_ON;
}
void RecordingSink::OnSectionKind(uint32_t a, uint32_t b, uint32_t c) noexcept {
  Add(Join("section", {a, b, c}));
}
void RecordingSink::OnFont(uint32_t index) noexcept { Add(Join("font", {index})); }
void RecordingSink::OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t c, uint32_t d) noexcept {
  Add(Join("linespacing", {kind, twips, c, d}));
}
void RecordingSink::OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept {
  region_open_ = true;
  Add(Join("begin", {kind, offset, zero}));
}
void RecordingSink::OnEndRegion(uint32_t kind, uint32_t end) noexcept {
  region_open_ = false;
  Add(Join("end", {kind, end}));
}
void RecordingSink::OnProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept {
  Add(Join("property", {code, a, b, c}));
}
void RecordingSink::OnAbort(uint32_t error) noexcept { Add(Join("abort", {error})); }

std::vector<std::string> StripAnnouncements(const std::vector<std::string>& events,
                                            std::vector<size_t>* points) {
  std::vector<bool> drop(events.size(), false);
  for (size_t i = 0; i < events.size(); ++i) {
    if (!StartsWith(events[i], "height ")) continue;
    const size_t end =
        (i + 1 < events.size() && StartsWith(events[i + 1], "font ")) ? i + 2 : i + 1;
    for (size_t j = AnnouncementStart(events, i); j < end; ++j) drop[j] = true;
  }
  std::vector<std::string> kept;
  std::vector<size_t> kept_before(events.size() + 1, 0);
  for (size_t i = 0; i < events.size(); ++i) {
    kept_before[i] = kept.size();
    if (!drop[i]) kept.push_back(events[i]);
  }
  kept_before[events.size()] = kept.size();
  if (points) {
    for (size_t& p : *points) p = kept_before[std::min(p, events.size())];
  }
  return kept;
}

}  // namespace hostkit_test
