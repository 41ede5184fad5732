// The host's output routines of one instance: an entry for every routine id
// and the two user values every call carries. Lies inside the instance
// record, so its layout is part of that record's.
#ifndef MODULE_ROUTINES_OUTPUT_ROUTINES_H
#define MODULE_ROUTINES_OUTPUT_ROUTINES_H

#include <cstddef>
#include <cstdint>

#include "owfilter/host_routines.h"

namespace owfilter {

// Every entry holds a routine address; the caller casts it to the exact
// pointer type of its id before calling (host ABI).
using GenericRoutine = void (*)(void);

struct OutputRoutines {
  GenericRoutine entry[OW_ROUTINE_COUNT];  // by RoutineSlot
  uintptr_t user1;                         // passed to every routine, never read
  uintptr_t user2;
};

static_assert(offsetof(OutputRoutines, entry) == 0);
static_assert(offsetof(OutputRoutines, user1) ==
              OW_ROUTINE_COUNT * sizeof(GenericRoutine));
static_assert(offsetof(OutputRoutines, user2) == offsetof(OutputRoutines, user1) + 8);
static_assert(sizeof(OutputRoutines) == offsetof(OutputRoutines, user2) + 8);

// Sets every entry to do_nothing, the routine that stands for one the host
// has not installed; the user values stay.
void ResetRoutines(OutputRoutines& routines, GenericRoutine do_nothing);

// Installs routine for id, and for id 4 as well when id is 121. An id
// without an entry changes nothing.
void InstallRoutine(OutputRoutines& routines, int id, GenericRoutine routine);

}  // namespace owfilter

#endif
