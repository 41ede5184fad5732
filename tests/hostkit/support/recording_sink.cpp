/*
 * Turns routine calls into lines of text and can afterwards drop those made between the
 * announcement marks. OnRoutine appends to events and announced together, so the two stay equally
 * long, and StripAnnouncements relies on that when it indexes them side by side.
 */
#include "recording_sink.h"

#include <algorithm>

#include "owevents/trace.h"

namespace hostkit_test {
uint16_t RecordingSink::OnRoutine(OwRoutineId id,
                                  const owhost::RoutineWords& words) noexcept {
  owevents::Event event;
  event.id = id;
  event.args = words;
  events.push_back(owevents::FormatEvent(event));
  announced.push_back(announcing_);
  if (id == OW_BEGIN_REGION) region_open_ = true;
  if (id == OW_END_REGION) region_open_ = false;
  if (id == OW_EMIT_BREAK && words[0] == OW_BREAK_LINE && !region_open_) {
    stop_points.push_back(events.size());
  }
  return OW_BREAK_GO_ON;
}

std::vector<std::string> StripAnnouncements(const RecordingSink& sink,
                                            std::vector<size_t>* points) {
  const std::vector<std::string>& events = sink.events;
  std::vector<std::string> kept;
  // Entry i is the number of kept lines before event i, and the extra entry serves a point at the
  // very end. With events announced, kept, announced, kept the table is 0, 0, 1, 1, 2, so point 3
  // moves to 1.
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
