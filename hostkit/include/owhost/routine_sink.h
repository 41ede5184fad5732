// Which EventSink method and which C callback (owhost.h) each output routine
// reaches, and two tools made from that for code that treats every routine
// alike:
//
//   RoutineSink<Base>  an EventSink (or a class derived from one, Base) whose
//                      every method hands its call to one function,
//                      OnRoutine(id, words)
//   DeliverWords       the other way: calls a routine's sink method with its
//                      arguments given as words
//
// Words are a routine's arguments before the two user values, in call order,
// unused ones 0; a TabStopRecord is its four little-endian words (kind, the
// eight middle bytes, position).
//
// The table below is checked against OW_ROUTINE_LIST: the same routines in
// the same order, each method and callback taking its routine's arguments.
#ifndef OWHOST_ROUTINE_SINK_H
#define OWHOST_ROUTINE_SINK_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "owfilter/host_routines.h"
#include "owhost/event_sink.h"
#include "owhost/owhost.h"

// X(routine id, EventSink method, owhost_callbacks member), in list order.
#define OWHOST_ROUTINE_BINDING(X)                         \
  X(OW_EMIT_CHAR, OnChar, on_char)                        \
  X(OW_EMIT_SPECIAL_CHAR, OnSpecialChar, on_special_char) \
  X(OW_EMIT_CHAR_HEIGHT, OnCharHeight, on_char_height)    \
  X(OW_EMIT_TAB_STOP, OnTabStop, on_tab_stop)             \
  X(OW_EMIT_BREAK, OnBreak, on_break)                     \
  X(OW_EMIT_SECTION_KIND, OnSectionKind, on_section_kind) \
  X(OW_ABORT_READ, OnAbort, on_abort)                     \
  X(OW_EMIT_FONT, OnFont, on_font)                        \
  X(OW_EMIT_LINE_SPACING, OnLineSpacing, on_line_spacing) \
  X(OW_BEGIN_REGION, OnBeginRegion, on_begin_region)      \
  X(OW_END_REGION, OnEndRegion, on_end_region)            \
  X(OW_EMIT_PROPERTY, OnProperty, on_property)

namespace owhost {

using RoutineWords = std::array<uint32_t, 4>;
static_assert(sizeof(TabStopRecord) == sizeof(RoutineWords));

template <OwRoutineId kId>
struct RoutineBinding;

#define OWHOST_BIND_ROUTINE(enumerator, method, callback)          \
  template <>                                                      \
  struct RoutineBinding<enumerator> {                              \
    static constexpr auto kMethod = &EventSink::method;            \
    static constexpr auto kCallback = &owhost_callbacks::callback; \
  };
OWHOST_ROUTINE_BINDING(OWHOST_BIND_ROUTINE)
#undef OWHOST_BIND_ROUTINE

namespace routine_detail {

// What a sink method and a C callback take for a routine's C argument: the
// tab stop record by reference and by typed pointer, numbers as they are.
template <typename C>
struct Argument {
  using OfMethod = C;
  using OfCallback = C;
};
template <>
struct Argument<const void*> {
  using OfMethod = const TabStopRecord&;
  using OfCallback = const TabStopRecord*;
};

template <typename Routine, typename Seq>
struct MethodOfRoutine;
template <typename R, typename... A, size_t... I>
struct MethodOfRoutine<R (*)(A...), std::index_sequence<I...>> {
  using Type = R (EventSink::*)(
      typename Argument<std::tuple_element_t<I, std::tuple<A...>>>::OfMethod...) noexcept;
};
// The sink method a routine of C type Routine needs.
template <typename Routine>
struct ExpectedMethod;
template <typename R, typename... A>
struct ExpectedMethod<R (*)(A...)> {
  using Type = typename MethodOfRoutine<R (*)(A...),
                                        std::make_index_sequence<sizeof...(A) - 2>>::Type;
};

// A C callback takes the context, then the routine's leading arguments: it
// may leave out trailing ones (EmitBreak's zero).
template <typename Callback, typename Routine>
struct CallbackFits : std::false_type {};
template <typename R, typename... B, typename... A>
struct CallbackFits<R (*)(void*, B...), R (*)(A...)> {
  static constexpr bool value = [] {
    if constexpr (sizeof...(B) > sizeof...(A) - 2) {
      return false;
    } else {
      return []<size_t... I>(std::index_sequence<I...>) {
        return (std::is_same_v<B, typename Argument<std::tuple_element_t<
                                      I, std::tuple<A...>>>::OfCallback> &&
                ...);
      }
      (std::index_sequence_for<B...>());
    }
  }();
};

template <typename T, typename Class>
T MemberType(T Class::*);

#define OWHOST_CHECK_ROUTINE(id, enumerator, name, type)                                 \
  static_assert(                                                                         \
      std::is_same_v<std::remove_const_t<decltype(RoutineBinding<enumerator>::kMethod)>, \
                     ExpectedMethod<type>::Type>,                                        \
      "EventSink's method for " #name " does not take its arguments");                   \
  static_assert(                                                                         \
      CallbackFits<decltype(MemberType(RoutineBinding<enumerator>::kCallback)),          \
                   type>::value,                                                         \
      "owhost_callbacks' member for " #name " does not take its arguments");
OW_ROUTINE_LIST(OWHOST_CHECK_ROUTINE)
#undef OWHOST_CHECK_ROUTINE

#define OWHOST_BOUND_ID(enumerator, method, callback) enumerator,
#define OWHOST_LISTED_ID(id, enumerator, name, type) enumerator,
inline constexpr OwRoutineId kBoundIds[] = {OWHOST_ROUTINE_BINDING(OWHOST_BOUND_ID)};
inline constexpr OwRoutineId kListedIds[] = {OW_ROUTINE_LIST(OWHOST_LISTED_ID)};
#undef OWHOST_BOUND_ID
#undef OWHOST_LISTED_ID
static_assert(std::ranges::equal(kBoundIds, kListedIds),
              "the binding names every routine of OW_ROUTINE_LIST, in its order");
static_assert(sizeof(owhost_callbacks) == sizeof(void*) * (1 + std::size(kListedIds)),
              "owhost_callbacks holds the context and one callback per routine");

inline void PutWord(RoutineWords& words, size_t i, uint32_t value) { words[i] = value; }
inline void PutWord(RoutineWords& words, size_t, const TabStopRecord& record) {
  std::memcpy(words.data(), &record, sizeof record);
}
template <typename... A>
RoutineWords ToWords(const A&... arguments) {
  RoutineWords words{};
  size_t i = 0;
  (PutWord(words, i++, arguments), ...);
  return words;
}

template <typename A>
std::remove_cvref_t<A> FromWords(const RoutineWords& words, size_t i) {
  if constexpr (std::is_same_v<std::remove_cvref_t<A>, TabStopRecord>) {
    TabStopRecord record;
    std::memcpy(&record, words.data(), sizeof record);
    return record;
  } else {
    return words[i];
  }
}

template <typename R, typename... A>
uint16_t CallWithWords(EventSink& sink, R (EventSink::*method)(A...) noexcept,
                       const RoutineWords& words) {
  return [&]<size_t... I>(std::index_sequence<I...>)->uint16_t {
    if constexpr (std::is_void_v<R>) {
      (sink.*method)(FromWords<A>(words, I)...);
      return OW_BREAK_GO_ON;
    } else {
      return (sink.*method)(FromWords<A>(words, I)...);
    }
  }
  (std::index_sequence_for<A...>());
}

// The innermost class of a RoutineSink.
template <typename Base>
class RoutineSinkRoot : public Base {
  static_assert(std::is_base_of_v<EventSink, Base>);

 public:
  using Base::Base;
  // A call of routine `id`; the result is EmitBreak's answer and is ignored
  // for the other routines.
  virtual uint16_t OnRoutine(OwRoutineId id, const RoutineWords& words) noexcept = 0;
};

// One class per routine overriding its method, each derived from the next.
#define OWHOST_ROUTINE_FORWARDER(enumerator, method, callback)                   \
  template <typename Next, typename = decltype(&EventSink::method)>              \
  class method##Forwarder;                                                       \
  template <typename Next, typename R, typename... A>                            \
  class method##Forwarder<Next, R (EventSink::*)(A...) noexcept> : public Next { \
   public:                                                                       \
    using Next::Next;                                                            \
    R method(A... arguments) noexcept override {                                 \
      return static_cast<R>(this->OnRoutine(enumerator, ToWords(arguments...))); \
    }                                                                            \
  };
OWHOST_ROUTINE_BINDING(OWHOST_ROUTINE_FORWARDER)
#undef OWHOST_ROUTINE_FORWARDER

}  // namespace routine_detail

#define OWHOST_OPEN_FORWARDER(enumerator, method, callback) \
  routine_detail::method##Forwarder <
#define OWHOST_CLOSE_FORWARDER(enumerator, method, callback) >
// Derive from it and override OnRoutine; Base's constructors are inherited.
template <typename Base = EventSink>
using RoutineSink = OWHOST_ROUTINE_BINDING(OWHOST_OPEN_FORWARDER)
    routine_detail::RoutineSinkRoot<Base> OWHOST_ROUTINE_BINDING(OWHOST_CLOSE_FORWARDER);
#undef OWHOST_OPEN_FORWARDER
#undef OWHOST_CLOSE_FORWARDER

// Calls the sink method of routine `id` with `words`; returns the method's
// answer for EmitBreak and OW_BREAK_GO_ON otherwise. Ids outside the list
// reach no method.
inline uint16_t DeliverWords(EventSink& sink, uint32_t id, const RoutineWords& words) {
  switch (id) {
#define OWHOST_DELIVER(enumerator, method, callback)                                \
  case enumerator:                                                                  \
    return routine_detail::CallWithWords(sink, RoutineBinding<enumerator>::kMethod, \
                                         words);
    OWHOST_ROUTINE_BINDING(OWHOST_DELIVER)
#undef OWHOST_DELIVER
  }
  return OW_BREAK_GO_ON;
}

}  // namespace owhost

#endif  // OWHOST_ROUTINE_SINK_H
