#include "trace_renderer.h"

namespace owrender {

// Every break is answered "go on", and the line says so.
uint16_t TraceRenderer::OnRoutine(OwRoutineId id,
                                  const owhost::RoutineWords& words) noexcept {
  owevents::Event event;
  event.id = id;
  event.args = words;
  if (id == OW_EMIT_BREAK) event.answer = OW_BREAK_GO_ON;
  writer_.Write(event);
  return OW_BREAK_GO_ON;
}

void TraceRenderer::Finish() { writer_.Finish(); }

}  // namespace owrender
