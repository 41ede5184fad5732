// One function per output routine, with exactly the C type the module calls
// it through, forwarding to the EventSink in user value 1.
//
// The trampolines catch nothing and are noexcept: a sink that throws ends
// the process rather than unwinding through the module's frames.
#include <csetjmp>

#include "decode_context.h"
#include "owfilter/host_routines.h"
#include "owhost/event_sink.h"

namespace owhost {
namespace {

EventSink& Sink(uintptr_t user1) { return EventSink::FromUser(user1); }
DecodeContext& Context(uintptr_t user2) {
  return *reinterpret_cast<DecodeContext*>(user2);
}

// Applies the stop policy to a line or paragraph end. A stop the module did
// not honour (a region was open) is asked for again at the next break.
uint16_t AnswerLineBreak(DecodeContext& context, uint16_t sink_answer) {
  bool stop = sink_answer == OW_BREAK_STOP;
  if (context.stop_every != 0) {
    if (context.stop_asked || ++context.breaks_since_stop >= context.stop_every) {
      stop = true;
    }
  }
  if (stop) context.stop_asked = true;
  return stop ? uint16_t{OW_BREAK_STOP} : sink_answer;
}

extern "C" {

// What InstallCharRoutine installs when the sink brings no routine of its own.
static void EmitChar(uint32_t code, uintptr_t u1, uintptr_t) noexcept {
  Sink(u1).OnChar(code);
}
static void EmitSpecialChar(uint32_t code, uintptr_t u1, uintptr_t) noexcept {
  Sink(u1).OnSpecialChar(code);
}
static void EmitCharHeight(uint32_t height, uintptr_t u1, uintptr_t) noexcept {
  Sink(u1).OnCharHeight(height);
}
static void EmitTabStop(const void* record, uintptr_t u1, uintptr_t) noexcept {
  Sink(u1).OnTabStop(*static_cast<const TabStopRecord*>(record));
}
static uint16_t EmitBreak(uint32_t kind, uint32_t zero, uintptr_t u1,
                          uintptr_t u2) noexcept {
  DecodeContext& context = Context(u2);
  const uint16_t answer = Sink(u1).OnBreak(kind, zero);
  if (kind == OW_BREAK_END_OF_DOCUMENT) {
    context.end_seen = true;
    context.ever_complete = true;
    return answer;
  }
  return kind == OW_BREAK_LINE ? AnswerLineBreak(context, answer) : answer;
}
static void EmitSectionKind(uint32_t a, uint32_t b, uint32_t c, uintptr_t u1,
                            uintptr_t) noexcept {
  Sink(u1).OnSectionKind(a, b, c);
}
// Does not return while a VwStreamRead of this document is in progress.
static void AbortRead(uint32_t error, uintptr_t u1, uintptr_t u2) noexcept {
  DecodeContext& context = Context(u2);
  context.abort_error = error;
  Sink(u1).OnAbort(error);
  if (context.jump_armed) std::longjmp(context.abort_jump, 1);
}
static void EmitFont(uint32_t index, uintptr_t u1, uintptr_t u2) noexcept {
  Sink(u1).OnFont(index);
  EndAnnouncements(Context(u2));
}
static void EmitLineSpacing(uint32_t kind, uint32_t twips, uint32_t c, uint32_t d,
                            uintptr_t u1, uintptr_t) noexcept {
  Sink(u1).OnLineSpacing(kind, twips, c, d);
}
static void BeginRegion(uint32_t kind, uint32_t offset, uint32_t zero, uintptr_t u1,
                        uintptr_t) noexcept {
  Sink(u1).OnBeginRegion(kind, offset, zero);
}
static void EndRegion(uint32_t kind, uint32_t end, uintptr_t u1, uintptr_t) noexcept {
  Sink(u1).OnEndRegion(kind, end);
}
static void EmitProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c, uintptr_t u1,
                         uintptr_t) noexcept {
  Sink(u1).OnProperty(code, a, b, c);
}

}  // extern "C"

// Each trampoline is checked against the exact routine type of its id.
struct Routine {
  int16_t id;
  void (*address)(void);
};

template <typename Fn>
void (*Generic(Fn fn))(void) {
  return reinterpret_cast<void (*)(void)>(fn);
}

// OW_EMIT_CHAR is not here: InstallCharRoutine alone installs it, as the
// routine follows the sink.
const Routine kRoutines[] = {
    {OW_EMIT_SPECIAL_CHAR, Generic<OwValueRoutine>(EmitSpecialChar)},
    {OW_EMIT_CHAR_HEIGHT, Generic<OwValueRoutine>(EmitCharHeight)},
    {OW_EMIT_TAB_STOP, Generic<OwTabStopRoutine>(EmitTabStop)},
    {OW_EMIT_BREAK, Generic<OwBreakRoutine>(EmitBreak)},
    {OW_EMIT_SECTION_KIND, Generic<OwSectionKindRoutine>(EmitSectionKind)},
    {OW_ABORT_READ, Generic<OwAbortRoutine>(AbortRead)},
    {OW_EMIT_FONT, Generic<OwValueRoutine>(EmitFont)},
    {OW_EMIT_LINE_SPACING, Generic<OwFourValueRoutine>(EmitLineSpacing)},
    {OW_BEGIN_REGION, Generic<OwBeginRegionRoutine>(BeginRegion)},
    {OW_END_REGION, Generic<OwEndRegionRoutine>(EndRegion)},
    {OW_EMIT_PROPERTY, Generic<OwFourValueRoutine>(EmitProperty)},
};

}  // namespace

void InstallTrampolines(VwSetSoRtnFn set_so_rtn, FilterProc* proc) {
  for (const Routine& routine : kRoutines) set_so_rtn(routine.id, routine.address, proc);
}

void InstallCharRoutine(VwSetSoRtnFn set_so_rtn, FilterProc* proc, EventSink& sink) {
  const OwValueRoutine direct = sink.CharRoutine();
  set_so_rtn(OW_EMIT_CHAR, Generic<OwValueRoutine>(direct != nullptr ? direct : EmitChar),
             proc);
}

}  // namespace owhost
