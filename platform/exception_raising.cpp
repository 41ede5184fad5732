// Exception raising of the platform. No handler can be registered here, so a
// raised exception is always unhandled: it is reported and ends the process
// with the low byte of its code as the exit status.
#include <unistd.h>

#include <cstdio>

#include "owfilter/platform.h"

extern "C" void RaiseException(uint32_t code, uint32_t flags, uint32_t nargs,
                               const uintptr_t* /*args*/) {
  std::fprintf(stderr, "unhandled exception 0x%08X (flags %u, %u arguments)\n", code,
               flags, nargs);
  _exit(static_cast<int>(code & 0xFFu));
}
