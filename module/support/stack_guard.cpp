#include "support/stack_guard.h"

namespace owfilter {

void StackGuardFailed(uintptr_t damaged_guard_word) {
  if (Win32VGetUseNewSBOHandler(damaged_guard_word) != 0) {
    RaiseException(OW_STATUS_STACK_BUFFER_OVERRUN, OW_EXCEPTION_NONCONTINUABLE, 0,
                   nullptr);
  }
  // Also reached should a host's RaiseException return.
  OwReportStackGuardFailure(damaged_guard_word);
}

}  // namespace owfilter
