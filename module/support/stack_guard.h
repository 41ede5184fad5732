// Storage handed to the host from the module's own frame, with a guard word
// directly after it. A host that writes past the storage damages the guard;
// the check on leaving the frame then takes the failure policy and never
// returns to the damaged frame.
#ifndef MODULE_SUPPORT_STACK_GUARD_H
#define MODULE_SUPPORT_STACK_GUARD_H

#include <cstddef>
#include <cstdint>

#include "owfilter/platform.h"

namespace owfilter {

// Asks the host which failure path to take and takes it.
[[noreturn]] void StackGuardFailed(uintptr_t damaged_guard_word);

template <typename Storage>
struct GuardedFrameStorage {
  Storage storage;
  uintptr_t guard;

  void Arm() { guard = OwStackGuardCookie(); }
  void Check() const {
    // Read through volatile: the host may have written the word behind the
    // compiler's back.
    const uintptr_t word = *static_cast<const volatile uintptr_t*>(&guard);
    if (word != OwStackGuardCookie()) StackGuardFailed(word);
  }
};

}  // namespace owfilter

#endif
