// Where each output-routine id lives in the RoutineTable: ids 1 to 145 except
// 119 and 120, packed into 143 entries.
#ifndef MODULE_ROUTINES_ROUTINE_SLOTS_H
#define MODULE_ROUTINES_ROUTINE_SLOTS_H

#include "owfilter/host_routines.h"

namespace owfilter {

constexpr int kNoSlot = -1;

constexpr int RoutineSlot(int id) {
  if (id < OW_ROUTINE_ID_MIN || id > OW_ROUTINE_ID_MAX) return kNoSlot;
  if (id < 119) return id - 1;
  if (id <= 120) return kNoSlot;
  return id - 3;
}

static_assert(RoutineSlot(1) == 0);
static_assert(RoutineSlot(118) == 117);
static_assert(RoutineSlot(119) == kNoSlot && RoutineSlot(120) == kNoSlot);
static_assert(RoutineSlot(121) == 118);
static_assert(RoutineSlot(145) == OW_ROUTINE_COUNT - 1);

}  // namespace owfilter

#endif
