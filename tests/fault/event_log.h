// A sink that keeps every event the host kit passes on, as numbers, so
// that whole runs compare cheaply.
#ifndef TESTS_FAULT_EVENT_LOG_H
#define TESTS_FAULT_EVENT_LOG_H

#include <cstdint>
#include <vector>

#include "owfilter/host_routines.h"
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
  void OnChar(uint32_t code) noexcept override { Add({OW_EMIT_CHAR, code}); }
  void OnSpecialChar(uint32_t code) noexcept override {
    Add({OW_EMIT_SPECIAL_CHAR, code});
  }
  void OnCharHeight(uint32_t height) noexcept override {
    Add({OW_EMIT_CHAR_HEIGHT, height});
  }
  void OnTabStop(const TabStopRecord &stop) noexcept override {
    Add({OW_EMIT_TAB_STOP, stop.Kind, stop.PositionTwips});
  }
  uint16_t OnBreak(uint32_t kind, uint32_t zero) noexcept override {
    Add({OW_EMIT_BREAK, kind, zero});
    return OW_BREAK_GO_ON;
  }
  void OnSectionKind(uint32_t a, uint32_t b, uint32_t c) noexcept override {
    Add({OW_EMIT_SECTION_KIND, a, b, c});
  }
  void OnFont(uint32_t index) noexcept override { Add({OW_EMIT_FONT, index}); }
  void OnLineSpacing(uint32_t a, uint32_t b, uint32_t c, uint32_t d) noexcept override {
    Add({OW_EMIT_LINE_SPACING, a, b, c, d});
  }
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept override {
    Add({OW_BEGIN_REGION, kind, offset, zero});
  }
  void OnEndRegion(uint32_t kind, uint32_t end) noexcept override {
    Add({OW_END_REGION, kind, end});
  }
  void OnProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept override {
    Add({OW_EMIT_PROPERTY, code, a, b, c});
  }
  void OnAbort(uint32_t error) noexcept override { Add({OW_ABORT_READ, error}); }

  std::vector<Event> events;

 private:
  void Add(Event e) { events.push_back(e); }
};

}  // namespace owfault

#endif
