/*
 * Passes host I/O calls on to an inner object and counts the reads. Callers hold only the address
 * of base_, which Self casts back to the CountingIo to reach inner_ and reads_.
 */
#include "counting_io.h"

namespace owbench {

struct CountingIoCalls {
  static CountingIo* Self(HostIo* io) { return reinterpret_cast<CountingIo*>(io); }
  static HostIo* Inner(HostIo* io) { return Self(io)->inner_; }

  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) {
    // Counted before forwarding, so a read that fails or returns no bytes counts too.
    ++Self(io)->reads_;
    return Inner(io)->Read(Inner(io), buf, size, count);
  }
  static int32_t Seek(HostIo* io, uint16_t whence, uint32_t offset) {
    return Inner(io)->Seek(Inner(io), whence, offset);
  }
  static int32_t Tell(HostIo* io, uint32_t* pos) {
    return Inner(io)->Tell(Inner(io), pos);
  }
  static int32_t GetInfo(HostIo* io, uint32_t query, void* info) {
    return Inner(io)->GetInfo(Inner(io), query, info);
  }
  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) {
    return Inner(io)->Seek64(Inner(io), whence, offset);
  }
  static int32_t Tell64(HostIo* io, int64_t* pos) {
    return Inner(io)->Tell64(Inner(io), pos);
  }
};

// Seek64 and Tell64 stay null where inner has none, so a caller testing them sees what inner
// offers. inner is not owned and must outlive this object.
CountingIo::CountingIo(HostIo* inner)
    : base_{nullptr,
            CountingIoCalls::Read,
            nullptr,
            CountingIoCalls::Seek,
            CountingIoCalls::Tell,
            CountingIoCalls::GetInfo,
            nullptr,
            inner->Seek64 ? CountingIoCalls::Seek64 : nullptr,
            inner->Tell64 ? CountingIoCalls::Tell64 : nullptr},
      inner_(inner) {}

}  // namespace owbench
