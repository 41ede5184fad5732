// The per-document instance: document state, the host's output routines and
// the two user values every routine call carries.
#ifndef MODULE_ABI_FILTER_PROC_H
#define MODULE_ABI_FILTER_PROC_H

#include <cstddef>
#include <cstdint>

#include "routines/routine_slots.h"
#include "decoder/doc_state.h"

namespace owfilter {

// Every entry holds a routine address; the caller casts it to the exact
// pointer type of its id before calling (host ABI).
using GenericRoutine = void (*)(void);

struct RoutineTable {
  GenericRoutine entry[OW_ROUTINE_COUNT];
};

}  // namespace owfilter

struct FilterProc {
  owfilter::DocState state;        // zero until VwStreamOpen sets it up
  owfilter::RoutineTable routines; // null until ResetRoutines
  uintptr_t user1;                 // passed to every routine, never read
  uintptr_t user2;
  FilterProc *self;                // the memory VwFreeProc returns
};

static_assert(offsetof(FilterProc, state) == 0);
static_assert(offsetof(FilterProc, routines) == owfilter::kDocStateSize);

#endif
