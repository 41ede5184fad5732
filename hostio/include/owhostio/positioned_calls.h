// The calls every HostIo object with a 64-bit position of its own shares:
// the 32-bit Seek and Tell over Seek64 and Tell64, a GetInfo that says the
// 64-bit calls are there, and the table. An object's calls derive from
// PositionedCalls<Calls> and give Read, Seek64 and Tell64; the object holds
// Calls::kTable as its first member.
#ifndef OWHOSTIO_POSITIONED_CALLS_H
#define OWHOSTIO_POSITIONED_CALLS_H

#include <cstdint>

#include "owfilter/host_io.h"

namespace owhostio {

template <typename Calls>
struct PositionedCalls {
  static int32_t Seek(HostIo* io, uint16_t whence, uint32_t offset) noexcept {
    return Calls::Seek64(io, whence, static_cast<int64_t>(offset));
  }

  // The low 32 bits of the position, as the 32-bit interface defines it.
  static int32_t Tell(HostIo* io, uint32_t* pos) noexcept {
    int64_t at = 0;
    if (Calls::Tell64(io, &at) != 0) return -1;
    *pos = static_cast<uint32_t>(at);
    return 0;
  }

  static int32_t GetInfo(HostIo*, uint32_t query, void*) noexcept {
    return query == OW_HOSTIO_QUERY_64BIT ? 0 : -1;
  }

  static constexpr HostIo kTable = {
      .slot0 = nullptr,
      .Read = Calls::Read,
      .slot2 = nullptr,
      .Seek = Seek,
      .Tell = Tell,
      .GetInfo = GetInfo,
      .slot6 = nullptr,
      .Seek64 = Calls::Seek64,
      .Tell64 = Calls::Tell64,
  };
};

}  // namespace owhostio

#endif  // OWHOSTIO_POSITIONED_CALLS_H
