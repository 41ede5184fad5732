#include "recording_sink.h"

#include <algorithm>

namespace hostkit_test {
namespace {

std::string Join(const char* name, std::initializer_list<uint32_t> values) {
  std::string line = name;
  for (uint32_t v : values) line += " " + std::to_string(v);
  return line;
}

}  // namespace

void RecordingSink::OnChar(uint32_t code) noexcept { Add(Join("char", {code})); }
void RecordingSink::OnSpecialChar(uint32_t code) noexcept {
  Add(Join("special", {code}));
}
void RecordingSink::OnCharHeight(uint32_t height) noexcept {
  Add(Join("height", {height}));
}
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
void RecordingSink::OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t c,
                                  uint32_t d) noexcept {
  Add(Join("linespacing", {kind, twips, c, d}));
}
void RecordingSink::OnBeginRegion(uint32_t kind, uint32_t offset,
                                  uint32_t zero) noexcept {
  region_open_ = true;
  Add(Join("begin", {kind, offset, zero}));
}
void RecordingSink::OnEndRegion(uint32_t kind, uint32_t end) noexcept {
  region_open_ = false;
  Add(Join("end", {kind, end}));
}
void RecordingSink::OnProperty(uint32_t code, uint32_t a, uint32_t b,
                               uint32_t c) noexcept {
  Add(Join("property", {code, a, b, c}));
}
void RecordingSink::OnAbort(uint32_t error) noexcept { Add(Join("abort", {error})); }

std::vector<std::string> StripAnnouncements(const RecordingSink& sink,
                                            std::vector<size_t>* points) {
  const std::vector<std::string>& events = sink.events;
  std::vector<std::string> kept;
  std::vector<size_t> kept_before(events.size() + 1, 0);
  for (size_t i = 0; i < events.size(); ++i) {
    kept_before[i] = kept.size();
    if (!sink.announced[i]) kept.push_back(events[i]);
  }
  kept_before[events.size()] = kept.size();
  if (points) {
    for (size_t& p : *points) p = kept_before[std::min(p, events.size())];
  }
  return kept;
}

}  // namespace hostkit_test
