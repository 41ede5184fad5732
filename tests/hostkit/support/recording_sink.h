// A sink that records every event as one line, and the helpers the host kit
// tests compare recordings with.
#ifndef HOSTKIT_TESTS_SUPPORT_RECORDING_SINK_H
#define HOSTKIT_TESTS_SUPPORT_RECORDING_SINK_H

#include <cstddef>
#include <string>
#include <vector>

#include "owhost/routine_sink.h"

namespace hostkit_test {

// Lines in the trace's text form (owevents/trace.h), breaks without their
// answer: "EmitChar 65 'A'", "EmitBreak 1 0", "AbortRead 9".
class RecordingSink : public owhost::RoutineSink<> {
 public:
  uint16_t OnRoutine(OwRoutineId id, const owhost::RoutineWords& words) noexcept override;
  void OnAnnouncementsBegin() noexcept override { announcing_ = true; }
  void OnAnnouncementsEnd() noexcept override { announcing_ = false; }

  std::vector<std::string> events;
  // Whether events[i] came between the kit's marks of the announcements.
  std::vector<bool> announced;
  // Index into `events` just after each line or paragraph end reported while
  // no region was open: where a stop-at-every-break run stops.
  std::vector<size_t> stop_points;

 private:
  bool region_open_ = false;
  bool announcing_ = false;
};

// The recorded events without the state announcements every VwStreamRead
// call opens with, as the kit marks them. Positions in `points` are moved to
// match.
std::vector<std::string> StripAnnouncements(const RecordingSink& sink,
                                            std::vector<size_t>* points = nullptr);

}  // namespace hostkit_test

#endif  // HOSTKIT_TESTS_SUPPORT_RECORDING_SINK_H
