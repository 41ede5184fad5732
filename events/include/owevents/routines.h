// What the events library knows of every output routine, all taken from
// OW_ROUTINE_LIST: its id, its name and how many arguments it takes before
// the two user values (a TabStopRecord pointer is one argument).
#ifndef OWEVENTS_ROUTINES_H
#define OWEVENTS_ROUTINES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "owfilter/host_routines.h"

namespace owevents {

// The parts of a routine's C type: its result and the arguments before the
// two user values.
template <typename Routine>
struct RoutineSignature;
template <typename R, typename... A>
struct RoutineSignature<R (*)(A...)> {
  static_assert(sizeof...(A) >= 2, "every routine ends with the two user values");
  static constexpr size_t kArgumentCount = sizeof...(A) - 2;
  using Result = R;
  using AllArguments = std::tuple<A...>;
};

struct RoutineInfo {
  uint32_t id;
  std::string_view name;
  size_t argument_count;
};

#define OWEVENTS_ROUTINE_INFO(id, enumerator, name, type) \
  RoutineInfo{enumerator, #name, RoutineSignature<type>::kArgumentCount},
inline constexpr std::array kRoutines = {OW_ROUTINE_LIST(OWEVENTS_ROUTINE_INFO)};
#undef OWEVENTS_ROUTINE_INFO

// Null for an id or a name that is not in the list.
const RoutineInfo* FindRoutine(uint32_t id);
const RoutineInfo* FindRoutine(std::string_view name);

}  // namespace owevents

#endif  // OWEVENTS_ROUTINES_H
