/*
 * Both loops retry a read that a signal interrupted and go on after a short one; ReadAll moves the
 * file position, while ReadFromStart uses pread and leaves it alone.
 */
#include "read_all.h"

#include <unistd.h>

#include <cerrno>

namespace owtool {

int ReadAll(int fd, std::vector<uint8_t>& data) {
  uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return 0;
    data.insert(data.end(), chunk, chunk + count);
  }
}

int ReadFromStart(int fd, std::vector<uint8_t>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t count =
        pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  // The size passed in is the upper bound: 4096 bytes asked of a 100-byte file leave 100.
  data.resize(done);
  return 0;
}

}  // namespace owtool
