/*
 * Packs routine calls into Event words and converts tab stop records to and from them by copying
 * bytes, which relies on the byte order asserted below.
 */
#include "owevents/event.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace owevents {

static_assert(std::endian::native == std::endian::little,
              "a tab stop record's words are its bytes, little-endian");

Event MakeEvent(uint32_t id, std::initializer_list<uint32_t> args) {
  Event event;
  event.id = id;
  std::copy_n(args.begin(), std::min(args.size(), event.args.size()), event.args.begin());
  return event;
}

Event TabStopEvent(const TabStopRecord& record) {
  Event event;
  event.id = OW_EMIT_TAB_STOP;
  std::memcpy(event.args.data(), &record, sizeof record);
  return event;
}

TabStopRecord TabStopOf(const Event& event) {
  TabStopRecord record;
  std::memcpy(&record, event.args.data(), sizeof record);
  return record;
}

uint64_t TabStopMiddle(const Event& event) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined. Words 5 and 1 give
  // 4294967301.
  return event.args[1] | uint64_t{event.args[2]} << 32;
}

}  // namespace owevents
