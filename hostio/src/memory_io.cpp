// HostIo over a caller's memory buffer.
#include "owhostio/memory_io.h"

#include <algorithm>
#include <cstring>

#include "io_object_support.h"
#include "owhostio/positioned_calls.h"

namespace owhostio {

// Serves HostIo calls from a caller's buffer by moving pos_ over it. Seek64 may put pos_ beyond
// the end, and Read clips each request to the bytes left. The constructor keeps only the pointer,
// so the buffer must stay valid while reads go on.
struct MemoryIoCalls : PositionedCalls<MemoryIoCalls> {
  static MemoryIo* Self(HostIo* io) { return SelfFromIo<MemoryIo>(io); }

  // Past the end a read delivers 0 bytes and succeeds, like a file's.
  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) noexcept {
    MemoryIo* self = Self(io);
    const auto end = static_cast<int64_t>(self->size_);
    // Beyond the end the difference would be negative and turn into a huge unsigned count. With
    // size_ 10, a read of 5 at pos_ 8 gets 2 bytes, at 15 none.
    const int64_t available = self->pos_ < end ? end - self->pos_ : 0;
    const auto n = static_cast<uint32_t>(std::min<int64_t>(size, available));
    if (n > 0) std::memcpy(buf, self->data_ + self->pos_, n);
    self->pos_ += n;
    *count = n;
    return 0;
  }

  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) noexcept {
    MemoryIo* self = Self(io);
    int64_t base = 0;
    switch (whence) {
      case 0:
        base = 0;
        break;
      case 1:
        base = self->pos_;
        break;
      case 2:
        base = static_cast<int64_t>(self->size_);
        break;
      default:
        return -1;
    }
    if (offset < 0 && base + offset < 0) return -1;
    self->pos_ = base + offset;
    return 0;
  }

  static int32_t Tell64(HostIo* io, int64_t* pos) noexcept {
    *pos = Self(io)->pos_;
    return 0;
  }
};

MemoryIo::MemoryIo(const void* data, size_t size)
    : base_(MemoryIoCalls::kTable),
      data_(static_cast<const uint8_t*>(data)),
      size_(size) {}

}  // namespace owhostio
