#include "archive_bytes.h"

#include <unistd.h>

#include <cerrno>

namespace owconvert {

bool ArchiveBytes::Read(uint64_t offset, uint64_t length, std::vector<uint8_t>& scratch,
                        std::span<const uint8_t>& bytes) const {
  if (offset > size || length > size - offset) return false;
  if (fd < 0) {
    bytes = memory.subspan(static_cast<std::size_t>(offset),
                           static_cast<std::size_t>(length));
    return true;
  }
  scratch.resize(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < scratch.size()) {
    const ssize_t count = pread(fd, scratch.data() + done, scratch.size() - done,
                                static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  bytes = scratch;
  return true;
}

}  // namespace owconvert
