// An archive's bytes as stored: a file read with pread, so that threads
// share its descriptor, or a buffer in memory (an archive inside another).
#ifndef OWCONVERT_ARCHIVE_BYTES_H
#define OWCONVERT_ARCHIVE_BYTES_H

#include <cstdint>
#include <span>

namespace owconvert {

struct ArchiveBytes {
  int fd = -1;                      // a file, read with pread,
  std::span<const uint8_t> memory;  // or a buffer (fd < 0)
  uint64_t size = 0;
};

}  // namespace owconvert

#endif  // OWCONVERT_ARCHIVE_BYTES_H
