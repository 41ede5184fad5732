// Creating and freeing instances; their output routines and user values.
#include <cstring>

#include "abi/export.h"
#include "abi/filter_proc.h"
#include "owfilter/exports.h"
#include "routines/output_routines.h"
#include "support/process_heap.h"

OW_EXPORT FilterProc* VwAllocProc(void) {
  auto* proc = static_cast<FilterProc*>(owfilter::AllocateFromHeap(sizeof(FilterProc)));
  if (proc == nullptr) return nullptr;
  std::memset(proc, 0, sizeof *proc);
  proc->self = proc;
  return proc;
}

OW_EXPORT void VwFreeProc(FilterProc* proc) {
  if (proc != nullptr && proc->self != nullptr) owfilter::ReturnToHeap(proc->self);
}

OW_EXPORT void VwSetUser(uintptr_t user1, uintptr_t user2, FilterProc* proc) {
  if (proc == nullptr) return;
  proc->document.routines.user1 = user1;
  proc->document.routines.user2 = user2;
}

OW_EXPORT void VwSetSoRtn(int16_t id, void (*routine)(void), FilterProc* proc) {
  if (proc == nullptr) return;
  owfilter::InstallRoutine(proc->document.routines, id,
                           routine != nullptr ? routine : DoNothingRoutine());
}

// Returns 0 in the result register, so an EmitBreak left at SODummy means
// "go on". Called through pointers of every routine type (host ABI).
OW_EXPORT uintptr_t SODummy(void) { return 0; }

#define OW_SODUMMY_ALIAS(name) \
  OW_EXPORT __attribute__((alias("SODummy"))) uintptr_t name(void)
OW_SODUMMY_ALIAS(VwStreamClose);
OW_SODUMMY_ALIAS(VwStreamReadRecord);
OW_SODUMMY_ALIAS(VwGetSectionDataFunc);
OW_SODUMMY_ALIAS(VwSetSectionDataFunc);
#undef OW_SODUMMY_ALIAS
