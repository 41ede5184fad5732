// A sink that keeps every event the host kit passes on, as values, so that
// whole runs compare cheaply.
#ifndef TESTS_FAULT_EVENT_LOG_H
#define TESTS_FAULT_EVENT_LOG_H

#include <cstdint>
#include <vector>

#include "owevents/event.h"
#include "owhost/routine_sink.h"

namespace owfault {

class EventLog final : public owhost::RoutineSink<> {
 public:
  uint16_t OnRoutine(OwRoutineId id,
                     const owhost::RoutineWords& words) noexcept override {
    events.push_back({.id = id, .args = words, .answer = {}});
    return OW_BREAK_GO_ON;
  }

  std::vector<owevents::Event> events;
};

}  // namespace owfault

#endif
