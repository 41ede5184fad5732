// The 16-byte record handed to EmitTabStop, as it lies in memory.
#ifndef MODULE_ROUTINES_TAB_STOP_RECORD_H
#define MODULE_ROUTINES_TAB_STOP_RECORD_H

#include <bit>
#include <cstddef>

#include "owfilter/host_routines.h"

static_assert(std::endian::native == std::endian::little,
              "boundary records are little-endian and stored natively");
static_assert(sizeof(TabStopRecord) == 16);
static_assert(offsetof(TabStopRecord, Kind) == 0);
static_assert(offsetof(TabStopRecord, Zero) == 4);
static_assert(offsetof(TabStopRecord, PositionTwips) == 12);

namespace owfilter {
constexpr uint32_t kTabStopKind = 1;
}  // namespace owfilter

#endif
