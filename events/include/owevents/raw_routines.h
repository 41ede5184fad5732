// Output routines made from OW_ROUTINE_LIST, for a host that installs them
// into the module itself (VwSetSoRtn) rather than through the host kit.
// Each has exactly its routine's C type and hands the call as an Event to
//   static uint16_t Handler::Receive(const Event& event, uintptr_t user1,
//                                    uintptr_t user2);
// whose result is EmitBreak's answer (and is ignored for the others).
// Receive may leave by longjmp (AbortRead): the routines' frames hold
// nothing to destroy.
#ifndef OWEVENTS_RAW_ROUTINES_H
#define OWEVENTS_RAW_ROUTINES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "owevents/event.h"
#include "owevents/routines.h"

namespace owevents {

using GenericRoutine = void (*)(void);

namespace raw_detail {

inline void Store(Event& event, size_t i, uint32_t value) { event.args[i] = value; }
inline void Store(Event& event, size_t, const void* tab_stop_record) {
  std::memcpy(event.args.data(), tab_stop_record, sizeof(TabStopRecord));
}

}  // namespace raw_detail

template <typename Handler, uint32_t kId, typename Routine>
struct RawRoutine;

template <typename Handler, uint32_t kId, typename R, typename... A>
struct RawRoutine<Handler, kId, R (*)(A...)> {
  static R Call(A... a) {
    constexpr size_t n = RoutineSignature<R (*)(A...)>::kArgumentCount;
    const std::tuple<A...> all(a...);
    Event event;
    event.id = kId;
    [&]<size_t... I>(std::index_sequence<I...>) {
      (raw_detail::Store(event, I, std::get<I>(all)), ...);
    }
    (std::make_index_sequence<n>());
    const uint16_t answer =
        Handler::Receive(event, std::get<n>(all), std::get<n + 1>(all));
    if constexpr (!std::is_void_v<R>) return answer;
  }
};

// Calls install(id, routine) for every routine of the list, in list order.
template <typename Handler, typename Install>
void ForEachRawRoutine(Install&& install) {
#define OWEVENTS_INSTALL_RAW(id, enumerator, name, type) \
  install(enumerator, reinterpret_cast<GenericRoutine>(  \
                          &RawRoutine<Handler, enumerator, type>::Call));
  OW_ROUTINE_LIST(OWEVENTS_INSTALL_RAW)
#undef OWEVENTS_INSTALL_RAW
}

}  // namespace owevents

#endif  // OWEVENTS_RAW_ROUTINES_H
