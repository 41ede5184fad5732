/*
 * Finds routines by linear search of the constant table, by id or by exact, case-sensitive name;
 * the returned pointers refer into that table and stay valid throughout the program.
 */
#include "owevents/routines.h"

#include <algorithm>

namespace owevents {

const RoutineInfo* FindRoutine(uint32_t id) {
  const auto* found = std::find_if(kRoutines.begin(), kRoutines.end(),
                                   [id](const RoutineInfo& r) { return r.id == id; });
  return found != kRoutines.end() ? found : nullptr;
}

const RoutineInfo* FindRoutine(std::string_view name) {
  const auto* found =
      std::find_if(kRoutines.begin(), kRoutines.end(),
                   [name](const RoutineInfo& r) { return r.name == name; });
  return found != kRoutines.end() ? found : nullptr;
}

}  // namespace owevents
