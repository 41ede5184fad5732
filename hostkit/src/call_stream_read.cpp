// The one place where the kit jumps: AbortRead's trampoline longjmps back
// into CallStreamRead.
//
// Between this setjmp and the trampoline's longjmp lie only the module's
// frames (which hold nothing that needs cleanup, by the module's contract)
// and the trampoline's own frame. This function therefore keeps no C++
// object with a destructor and no resource of its own, and reads no local
// that changes after setjmp; everything it reports goes through *context
// and *result. Keep it that way: a destructor skipped by longjmp is
// undefined behaviour, not a leak.
#include "decode_context.h"

namespace owhost {

bool CallStreamRead(VwStreamReadFn read, BufferedStream* stream, FilterProc* proc,
                    DecodeContext* context, uint16_t* result) {
  if (setjmp(context->abort_jump) != 0) {
    context->jump_armed = false;
    return false;
  }
  context->jump_armed = true;
  *result = read(stream, proc);
  context->jump_armed = false;
  return true;
}

}  // namespace owhost
