// Stack-guard words: a random expected value per process, and the standard
// report of a damaged guard, which ends the process at once.
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>

#include "owfilter/platform.h"

namespace {

uintptr_t MakeCookie() {
  uintptr_t cookie = 0;
  if (getrandom(&cookie, sizeof cookie, 0) != static_cast<ssize_t>(sizeof cookie)) {
    cookie = reinterpret_cast<uintptr_t>(&cookie) ^ static_cast<uintptr_t>(getpid());
  }
  // A zero byte first stops string overruns from copying the cookie intact.
  return cookie & ~static_cast<uintptr_t>(0xFF);
}

}  // namespace

extern "C" uintptr_t OwStackGuardCookie(void) {
  static const uintptr_t cookie = MakeCookie();
  return cookie;
}

extern "C" void OwReportStackGuardFailure(uintptr_t damaged_guard_word) {
  std::fprintf(stderr, "stack buffer overrun detected (guard word 0x%016llX)\n",
               static_cast<unsigned long long>(damaged_guard_word));
  _exit(static_cast<int>(OW_STATUS_STACK_BUFFER_OVERRUN & 0xFFu));
}
