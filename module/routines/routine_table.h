#ifndef MODULE_ROUTINES_ROUTINE_TABLE_H
#define MODULE_ROUTINES_ROUTINE_TABLE_H

#include "abi/filter_proc.h"

namespace owfilter {

// SODummy as a routine-table entry.
GenericRoutine DummyRoutine();

// Sets every entry of the RoutineTable to SODummy; nothing else changes.
void ResetRoutines(FilterProc *proc);

}  // namespace owfilter

#endif
