// HostIo over a POSIX file descriptor.
#include "owhostio/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "io_object_support.h"
#include "owhostio/positioned_calls.h"

namespace owhostio {

// Serves HostIo calls from a POSIX descriptor. The 32-bit Seek and Tell from PositionedCalls end
// up in Seek64 and Tell64 here. position_ shadows the descriptor's offset, so Tell64 answers
// without a system call; Read advances it and SeekTo replaces it. A negative position_ means the
// offset is unknown, as on a pipe, and Tell64 then fails.
struct FileIoCalls : PositionedCalls<FileIoCalls> {
  static FileIo& Self(HostIo* io) { return *SelfFromIo<FileIo>(io); }

  static int ToSeekWhence(uint16_t whence) {
    switch (whence) {
      case 0:
        return SEEK_SET;
      case 1:
        return SEEK_CUR;
      case 2:
        return SEEK_END;
      default:
        return -1;
    }
  }

  // Reads until `size` bytes arrived or the file ended; a short count is
  // the end of the file, not an error.
  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) noexcept {
    FileIo& self = Self(io);
    uint32_t got = 0;
    int32_t result = 0;
    while (got < size) {
      const ssize_t n = ::read(self.fd_, buf + got, size - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        result = -1;
        break;
      }
      if (n == 0) break;
      got += static_cast<uint32_t>(n);
    }
    // Runs after a failed read too: if 100 bytes arrived before the error, the caller gets count
    // 0, but Tell64 must still report the 100 the descriptor moved.
    if (self.position_ >= 0) self.position_ += got;  // the descriptor moved as far
    *count = result == 0 ? got : 0;
    return result;
  }

  static int32_t SeekTo(HostIo* io, uint16_t whence, off_t offset) {
    const int how = ToSeekWhence(whence);
    if (how < 0) return -1;
    FileIo& self = Self(io);
    const off_t at = ::lseek(self.fd_, offset, how);
    if (at < 0) return -1;
    self.position_ = at;
    return 0;
  }

  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) noexcept {
    return SeekTo(io, whence, static_cast<off_t>(offset));
  }

  static int32_t Tell64(HostIo* io, int64_t* pos) noexcept {
    const int64_t at = Self(io).position_;
    if (at < 0) return -1;
    *pos = at;
    return 0;
  }
};

FileIo::FileIo(const std::string& path)
    : base_(FileIoCalls::kTable),
      fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      owns_(true),
      position_(0) {
  if (fd_ < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  }
}

// Seeking by 0 from the current offset moves nothing, so a descriptor handed over mid-file starts
// with its true position; a pipe yields -1, the unknown position.
FileIo::FileIo(int fd, bool owns)
    : base_(FileIoCalls::kTable),
      fd_(fd),
      owns_(owns),
      position_(::lseek(fd, 0, SEEK_CUR)) {}

FileIo::~FileIo() {
  if (owns_) ::close(fd_);
}

}  // namespace owhostio
