// The kit's per-document decode state, carried to the trampolines in user
// value 2 (the sink travels in user value 1).
#ifndef OWHOST_SRC_DECODE_CONTEXT_H
#define OWHOST_SRC_DECODE_CONTEXT_H

#include <csetjmp>
#include <cstdint>

#include "owfilter/exports.h"
#include "owhost/event_sink.h"

namespace owhost {

struct DecodeContext {
  EventSink* sink = nullptr;  // the sink in user value 1
  std::jmp_buf abort_jump;    // set by CallStreamRead before VwStreamRead
  bool jump_armed = false;    // abort_jump belongs to a call in progress
  uint32_t stop_every = 0;    // stop policy: 0 never, N every N-th break
  uint32_t breaks_since_stop = 0;
  bool stop_asked = false;     // a stop was answered during this call
  bool end_seen = false;       // break kind 2 during this call
  bool ever_complete = false;  // break kind 2 seen at all
  uint32_t abort_error = 0;
  bool announcing = false;  // the call's opening announcements are under way
};

// The opening announcements of a VwStreamRead call run from its start to
// its first EmitFont, the last of them.
inline void BeginAnnouncements(DecodeContext& context) noexcept {
  context.announcing = true;
  context.sink->OnAnnouncementsBegin();
}
// Called after every EmitFont, and after the call in case it made none.
inline void EndAnnouncements(DecodeContext& context) noexcept {
  if (!context.announcing) return;
  context.announcing = false;
  context.sink->OnAnnouncementsEnd();
}

// Calls VwStreamRead with a setjmp in place for AbortRead. Returns false
// when AbortRead left the call by longjmp, true when it returned (its result
// in *result).
bool CallStreamRead(VwStreamReadFn read, BufferedStream* stream, FilterProc* proc,
                    DecodeContext* context, uint16_t* result);

// Installs the kit's trampoline for every output routine it serves except
// those a sink may take itself, which InstallSinkRoutines installs.
void InstallTrampolines(VwSetSoRtnFn set_so_rtn, FilterProc* proc);

// Installs the sink's own routines for EmitChar, EmitSpecialChar,
// EmitProperty and EmitTabStop, or the kit's trampoline for each the sink
// has none for.
void InstallSinkRoutines(VwSetSoRtnFn set_so_rtn, FilterProc* proc, EventSink& sink);

}  // namespace owhost

#endif  // OWHOST_SRC_DECODE_CONTEXT_H
