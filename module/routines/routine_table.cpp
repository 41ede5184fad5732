// The do-nothing routine and the installation of the host's routines.
#include <cstdint>

#include "abi/export.h"
#include "abi/filter_proc.h"
#include "routines/routine_slots.h"
#include "routines/routine_table.h"
#include "owfilter/exports.h"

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

namespace owfilter {

GenericRoutine DummyRoutine() { return reinterpret_cast<GenericRoutine>(&SODummy); }

void ResetRoutines(FilterProc *proc) {
  for (GenericRoutine &entry : proc->routines.entry) entry = DummyRoutine();
}

}  // namespace owfilter

OW_EXPORT void VwSetSoRtn(int16_t id, void (*routine)(void), FilterProc *proc) {
  using namespace owfilter;
  const int slot = RoutineSlot(id);
  if (proc == nullptr || slot == kNoSlot) return;
  const GenericRoutine installed = routine != nullptr ? routine : DummyRoutine();
  proc->routines.entry[slot] = installed;
  if (id == OW_TAB_STOP_ALIAS) proc->routines.entry[RoutineSlot(OW_EMIT_TAB_STOP)] = installed;
}
