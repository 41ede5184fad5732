/*
 * Serves ranges of an archive from memory or a file; CompressedBlocks walks them front to back
 * through Read, whose view of file bytes lasts only until the scratch buffer changes.
 */
#include "archive_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace owconvert {

bool ArchiveBytes::Read(uint64_t offset, uint64_t length, std::vector<uint8_t>& scratch,
                        std::span<const uint8_t>& bytes) const {
  // Subtracting after the first test cannot wrap, whereas offset + length could.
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

bool CompressedBlocks::Next(std::span<const uint8_t>& block, std::string& error) {
  constexpr uint64_t kBlock = 256 * 1024;
  // A 600 KiB file gives 256, 256 and 88 KiB, then empty blocks.
  const uint64_t length = std::min<uint64_t>(kBlock, bytes_.size - next_offset_);
  // Cleared because a pread that returns 0 sets no errno; that tells a shrunken file from a failed
  // read.
  errno = 0;
  if (!bytes_.Read(next_offset_, length, input_, block)) {
    error = std::string("cannot read the file: ") +
            (errno != 0 ? std::strerror(errno) : "it shrank while read");
    return false;
  }
  next_offset_ += length;
  return true;
}

}  // namespace owconvert
