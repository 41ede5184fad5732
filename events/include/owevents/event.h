// One output routine call as a value: the routine's id and its arguments
// before the two user values, as 32-bit words in call order (unused words
// 0). EmitTabStop carries its 16-byte record as the four little-endian words
// it consists of: kind, the eight middle bytes, position. EmitBreak carries
// the answer it got, once that is known.
#ifndef OWEVENTS_EVENT_H
#define OWEVENTS_EVENT_H

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "owfilter/host_routines.h"

namespace owevents {

using Words = std::array<uint32_t, 4>;
static_assert(sizeof(TabStopRecord) == sizeof(Words));

struct Event {
  uint32_t id = 0;  // OwRoutineId
  Words args{};
  std::optional<uint16_t> answer;  // EmitBreak's, when known

  friend bool operator==(const Event&, const Event&) = default;
};

// A call of `id` with the given leading arguments (at most four).
Event MakeEvent(uint32_t id, std::initializer_list<uint32_t> args);

// EmitTabStop with the record's bytes, and the record back.
Event TabStopEvent(const TabStopRecord& record);
TabStopRecord TabStopOf(const Event& event);
// The record's eight middle bytes as one little-endian number.
uint64_t TabStopMiddle(const Event& event);

}  // namespace owevents

#endif  // OWEVENTS_EVENT_H
