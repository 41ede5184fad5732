// A sink that keeps every event the host kit passes on, as numbers, so
// that whole runs compare cheaply.
#ifndef TESTS_FAULT_EVENT_LOG_H
#define TESTS_FAULT_EVENT_LOG_H

#include <cstdint>
#include <vector>

#include "owhost/event_sink.h"

namespace owfault {

// One event as the sink received it: routine id and arguments.
struct Event {
  uint32_t id;
  uint32_t a = 0, b = 0, c = 0, d = 0;
  bool operator==(const Event &) const = default;
};

class EventLog : public owhost::EventSink {
 public:
  void OnChar(uint32_t code) noexcept override { Add({1, code}); }
  void OnSpecialChar(uint32_t code) noexcept override { Add({2, code}); }
  void OnCharHeight(uint32_t height) noexcept override { Add({3, height}); }
  void OnTabStop(const TabStopRecord &stop) noexcept override { Add({4, stop.Kind, stop.PositionTwips}); }
  uint16_t OnBreak(uint32_t kind, uint32_t zero) noexcept override {
    Add({5, kind, zero});
    return OW_BREAK_GO_ON;
  }
  void OnSectionKind(uint32_t a, uint32_t b, uint32_t c) noexcept override { Add({18, a, b, c}); }
  void OnFont(uint32_t index) noexcept override { Add({31, index}); }
  void OnLineSpacing(uint32_t a, uint32_t b, uint32_t c, uint32_t d) noexcept override {
    Add({33, a, b, c, d});
  }
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept override {
    Add({49, kind, offset, zero});
  }
  void OnEndRegion(uint32_t kind, uint32_t end) noexcept override { Add({50, kind, end}); }
  void OnProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept override {
    Add({141, code, a, b, c});
  }
  void OnAbort(uint32_t error) noexcept override { Add({20, error}); }

  std::vector<Event> events;

 private:
  void Add(Event e) { events.push_back(e); }
};

}  // namespace owfault

#endif
