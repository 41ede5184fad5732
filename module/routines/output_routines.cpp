/*
 * Fills the routine table of one instance, turning each id into its packed slot first.
 */
#include "routines/output_routines.h"

#include "routines/routine_slots.h"

namespace owfilter {

void ResetRoutines(OutputRoutines& routines, GenericRoutine do_nothing) {
  for (GenericRoutine& entry : routines.entry) entry = do_nothing;
}

void InstallRoutine(OutputRoutines& routines, int id, GenericRoutine routine) {
  const int slot = RoutineSlot(id);
  // kNoSlot is -1; indexing with it would write before the table.
  if (slot == kNoSlot) return;
  routines.entry[slot] = routine;
  if (id == OW_TAB_STOP_ALIAS) routines.entry[RoutineSlot(OW_EMIT_TAB_STOP)] = routine;
}

}  // namespace owfilter
