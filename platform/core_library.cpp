// Stack-guard failure question of the host's core library: which failure path
// to take. 0 (the default) selects the standard failure report; non-zero
// selects raising the stack-buffer-overrun exception.
#include <atomic>

#include "owfilter/platform.h"

namespace {
std::atomic<uint32_t> use_new_handler{0};
}  // namespace

extern "C" uint32_t Win32VGetUseNewSBOHandler(uintptr_t /*damaged_guard_word*/) {
  return use_new_handler.load(std::memory_order_relaxed);
}

extern "C" void OwSetUseNewSBOHandler(uint32_t answer) {
  use_new_handler.store(answer, std::memory_order_relaxed);
}
