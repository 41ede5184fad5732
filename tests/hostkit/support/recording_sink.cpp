#include "recording_sink.h"

#include <algorithm>

#include "owevents/trace.h"

namespace hostkit_test {
namespace {

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The announcement block ending with the character height at `height`:
// walks back over tab list, alignment, indent, line spacing, attributes.
size_t AnnouncementStart(const std::vector<std::string>& e, size_t height) {
  size_t i = height;
  if (i > 0 && e[i - 1] == "EmitProperty 23 0 0 0") --i;
  while (i > 0 && StartsWith(e[i - 1], "EmitTabStop ")) --i;
  const char* before_tabs[] = {"EmitProperty 21 0 0 0", "EmitProperty 12 1 0 0",
                               "EmitProperty 13 0 0 0"};
  for (const char* expected : before_tabs) {
    if (i > 0 && e[i - 1] == expected) --i;
  }
  if (i > 0 && StartsWith(e[i - 1], "EmitLineSpacing ")) --i;
  if (i > 0 && StartsWith(e[i - 1], "EmitProperty 8 4 ")) --i;
  if (i > 0 && StartsWith(e[i - 1], "EmitProperty 8 2 ")) --i;
  return i;
}

}  // namespace

uint16_t RecordingSink::OnRoutine(OwRoutineId id,
                                  const owhost::RoutineWords& words) noexcept {
  owevents::Event event;
  event.id = id;
  event.args = words;
  events.push_back(owevents::FormatEvent(event));
  if (id == OW_BEGIN_REGION) region_open_ = true;
  if (id == OW_END_REGION) region_open_ = false;
  if (id == OW_EMIT_BREAK && words[0] == OW_BREAK_LINE && !region_open_) {
    stop_points.push_back(events.size());
  }
  return OW_BREAK_GO_ON;
}

std::vector<std::string> StripAnnouncements(const std::vector<std::string>& events,
                                            std::vector<size_t>* points) {
  std::vector<bool> drop(events.size(), false);
  for (size_t i = 0; i < events.size(); ++i) {
    if (!StartsWith(events[i], "EmitCharHeight ")) continue;
    const size_t end =
        (i + 1 < events.size() && StartsWith(events[i + 1], "EmitFont ")) ? i + 2 : i + 1;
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
