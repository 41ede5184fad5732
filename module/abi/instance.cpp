// Creating and freeing instances, their user values and the section kind.
#include <cstring>

#include "abi/export.h"
#include "abi/filter_proc.h"
#include "routines/routine_calls.h"
#include "support/process_heap.h"
#include "owfilter/exports.h"

OW_EXPORT FilterProc *VwAllocProc(void) {
  auto *proc = static_cast<FilterProc *>(owfilter::AllocateFromHeap(sizeof(FilterProc)));
  if (proc == nullptr) return nullptr;
  // Clearing has to come before self is set, or it would wipe the pointer that VwFreeProc relies
  // on.
  std::memset(proc, 0, sizeof *proc);
  proc->self = proc;
  return proc;
}

// The memory is returned through self, not proc, so an instance whose self is null is left alone,
// as is a null proc.
OW_EXPORT void VwFreeProc(FilterProc *proc) {
  if (proc != nullptr && proc->self != nullptr) owfilter::ReturnToHeap(proc->self);
}

OW_EXPORT void VwSetUser(uintptr_t user1, uintptr_t user2, FilterProc *proc) {
  if (proc == nullptr) return;
  proc->user1 = user1;
  proc->user2 = user2;
}

OW_EXPORT uint16_t VwStreamSection(BufferedStream * /*stream*/, FilterProc *proc) {
  if (proc != nullptr) owfilter::EmitSectionKind(proc);
  return 0;
}
