#include "pread_io.h"

#include <unistd.h>

#include <cerrno>
#include <type_traits>

#include "owhostio/positioned_calls.h"

namespace owreader {

struct PreadIoCalls : owhostio::PositionedCalls<PreadIoCalls> {
  static PreadIo& Self(HostIo* io) {
    static_assert(std::is_standard_layout_v<PreadIo>);
    return *reinterpret_cast<PreadIo*>(io);
  }

  // Reads until `size` bytes arrived or the file ended; a short count is
  // the end of the file, not an error.
  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) noexcept {
    PreadIo& self = Self(io);
    uint32_t got = 0;
    while (got < size) {
      const ssize_t n =
          ::pread(self.fd_, buf + got, size - got, self.start_ + self.position_ + got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *count = 0;
        return -1;
      }
      if (n == 0) break;
      got += static_cast<uint32_t>(n);
    }
    self.position_ += got;
    *count = got;
    return 0;
  }

  // Only positions from the start are asked for; a file's end is not known
  // without a system call, and the module never needs it.
  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) noexcept {
    PreadIo& self = Self(io);
    if (whence == 1) offset += self.position_;
    if ((whence != 0 && whence != 1) || offset < 0) return -1;
    self.position_ = offset;
    return 0;
  }

  static int32_t Tell64(HostIo* io, int64_t* pos) noexcept {
    *pos = Self(io).position_;
    return 0;
  }
};

PreadIo::PreadIo(int fd, int64_t start)
    : base_(PreadIoCalls::kTable), fd_(fd), start_(start) {}

}  // namespace owreader
