// One line per routine call in call order, in the trace's text form
// (owevents/trace.h): the routine's name and its arguments in decimal, calls
// inside a region indented by two spaces, and a last line stating whether
// every BeginRegion had its EndRegion. This is the format of the golden
// tests and of bug reports, so it only ever grows new lines.
#ifndef OWRENDER_TRACE_RENDERER_H
#define OWRENDER_TRACE_RENDERER_H

#include <cstdint>
#include <ostream>

#include "owevents/trace.h"
#include "owhost/routine_sink.h"
#include "owrender/renderer.h"

namespace owrender {

class TraceRenderer final : public Renderer, public owhost::RoutineSink<> {
 public:
  explicit TraceRenderer(std::ostream& out) : writer_(out) {}

  owhost::EventSink& sink() override { return *this; }
  uint16_t OnRoutine(OwRoutineId id, const owhost::RoutineWords& words) noexcept override;
  void Finish() override;

 private:
  owevents::TraceWriter writer_;
};

}  // namespace owrender

#endif  // OWRENDER_TRACE_RENDERER_H
