// One function per output routine of OW_ROUTINE_LIST, with exactly the C
// type the module calls it through, forwarding to its method (routine_sink.h)
// of the EventSink in user value 1.
//
// The trampolines catch nothing and are noexcept: a sink that throws ends
// the process rather than unwinding through the module's frames.
#include <csetjmp>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "decode_context.h"
#include "owfilter/host_routines.h"
#include "owhost/event_sink.h"
#include "owhost/routine_sink.h"

namespace owhost {
namespace {

EventSink& Sink(uintptr_t user1) { return EventSink::FromUser(user1); }
DecodeContext& Context(uintptr_t user2) {
  return *reinterpret_cast<DecodeContext*>(user2);
}

// Applies the stop policy to a line or paragraph end. A stop the module did
// not honour (a region was open), or the sink put off, is asked for at the
// next break.
uint16_t AnswerLineBreak(DecodeContext& context, uint16_t sink_answer) {
  if (sink_answer == kNoStopHere) {
    if (context.stop_every != 0) ++context.breaks_since_stop;
    return OW_BREAK_GO_ON;
  }
  bool stop = sink_answer == OW_BREAK_STOP;
  if (context.stop_every != 0) {
    if (context.stop_asked || ++context.breaks_since_stop >= context.stop_every) {
      stop = true;
    }
  }
  if (stop) context.stop_asked = true;
  return stop ? uint16_t{OW_BREAK_STOP} : sink_answer;
}

// The kit's own part of a call, around the sink's method: nothing, except
// at a break (the stop policy, the end of the document), at the font (the
// end of the opening announcements) and at AbortRead.
template <OwRoutineId kId>
struct KitPart {
  template <typename... A>
  static void Before(DecodeContext&, A...) {}
  template <typename... A>
  static uint16_t After(DecodeContext&, uint16_t answer, A...) {
    return answer;
  }
};

template <>
struct KitPart<OW_EMIT_BREAK> {
  static void Before(DecodeContext&, uint32_t, uint32_t) {}
  static uint16_t After(DecodeContext& context, uint16_t answer, uint32_t kind,
                        uint32_t) {
    if (kind == OW_BREAK_END_OF_DOCUMENT) {
      context.end_seen = true;
      context.ever_complete = true;
      return answer;
    }
    return kind == OW_BREAK_LINE ? AnswerLineBreak(context, answer) : answer;
  }
};

// The font is the last of a call's opening announcements.
template <>
struct KitPart<OW_EMIT_FONT> {
  static void Before(DecodeContext&, uint32_t) {}
  static uint16_t After(DecodeContext& context, uint16_t answer, uint32_t) {
    EndAnnouncements(context);
    return answer;
  }
};

// Does not return while a VwStreamRead of this document is in progress.
template <>
struct KitPart<OW_ABORT_READ> {
  static void Before(DecodeContext& context, uint32_t error) {
    context.abort_error = error;
  }
  static uint16_t After(DecodeContext& context, uint16_t answer, uint32_t) {
    if (context.jump_armed) std::longjmp(context.abort_jump, 1);
    return answer;
  }
};

// What the sink method takes for a C argument: the tab stop record by
// reference, numbers as they are.
inline uint32_t ForSink(uint32_t value) { return value; }
inline const TabStopRecord& ForSink(const void* record) {
  return *static_cast<const TabStopRecord*>(record);
}

// The trampoline of routine kId, with exactly its C type.
template <OwRoutineId kId, typename Routine>
struct Trampoline;

template <OwRoutineId kId, typename R, typename... A>
struct Trampoline<kId, R (*)(A...)> {
  static R Call(A... a) noexcept {
    constexpr size_t n = sizeof...(A) - 2;
    const std::tuple<A...> all(a...);
    EventSink& sink = Sink(std::get<n>(all));
    DecodeContext& context = Context(std::get<n + 1>(all));
    return [&]<size_t... I>(std::index_sequence<I...>)->R {
      constexpr auto method = RoutineBinding<kId>::kMethod;
      KitPart<kId>::Before(context, std::get<I>(all)...);
      if constexpr (std::is_void_v<R>) {
        (sink.*method)(ForSink(std::get<I>(all))...);
        KitPart<kId>::After(context, OW_BREAK_GO_ON, std::get<I>(all)...);
      } else {
        const uint16_t answer = (sink.*method)(ForSink(std::get<I>(all))...);
        return KitPart<kId>::After(context, answer, std::get<I>(all)...);
      }
    }
    (std::make_index_sequence<n>());
  }
};

struct Routine {
  int16_t id;
  void (*address)(void);
};

// Each trampoline is checked against the exact routine type of its id.
template <typename Fn>
void (*Generic(Fn fn))(void) {
  return reinterpret_cast<void (*)(void)>(fn);
}

#define OWHOST_TRAMPOLINE(id, enumerator, name, type) \
  {enumerator, Generic<type>(&Trampoline<enumerator, type>::Call)},
const Routine kRoutines[] = {OW_ROUTINE_LIST(OWHOST_TRAMPOLINE)};
#undef OWHOST_TRAMPOLINE

// The routines a sink may take itself. The kit has no part in them (no
// KitPart of their own), so the sink's routine and the trampoline are the
// same call.
bool SinkMayTake(int16_t id) {
  return id == OW_EMIT_CHAR || id == OW_EMIT_SPECIAL_CHAR || id == OW_EMIT_PROPERTY ||
         id == OW_EMIT_TAB_STOP;
}

template <OwRoutineId kId, typename Routine>
void InstallSinkOrTrampoline(VwSetSoRtnFn set_so_rtn, FilterProc* proc, Routine direct) {
  const Routine trampoline = &Trampoline<kId, Routine>::Call;
  set_so_rtn(kId, Generic<Routine>(direct != nullptr ? direct : trampoline), proc);
}

}  // namespace

void InstallTrampolines(VwSetSoRtnFn set_so_rtn, FilterProc* proc) {
  for (const Routine& routine : kRoutines) {
    if (!SinkMayTake(routine.id)) set_so_rtn(routine.id, routine.address, proc);
  }
}

void InstallSinkRoutines(VwSetSoRtnFn set_so_rtn, FilterProc* proc, EventSink& sink) {
  InstallSinkOrTrampoline<OW_EMIT_CHAR>(set_so_rtn, proc, sink.CharRoutine());
  InstallSinkOrTrampoline<OW_EMIT_SPECIAL_CHAR>(set_so_rtn, proc,
                                                sink.SpecialCharRoutine());
  InstallSinkOrTrampoline<OW_EMIT_PROPERTY>(set_so_rtn, proc, sink.PropertyRoutine());
  InstallSinkOrTrampoline<OW_EMIT_TAB_STOP>(set_so_rtn, proc, sink.TabStopRoutine());
}

}  // namespace owhost
