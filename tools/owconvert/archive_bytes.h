// An archive's bytes as stored: a file read with pread, so that threads
// share its descriptor, or a buffer in memory (an archive inside another).
#ifndef OWCONVERT_ARCHIVE_BYTES_H
#define OWCONVERT_ARCHIVE_BYTES_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace owconvert {

struct ArchiveBytes {
  int fd = -1;                      // a file, read with pread,
  std::span<const uint8_t> memory;  // or a buffer (fd < 0)
  uint64_t size = 0;

  // The `length` bytes at `offset`: a view of the buffer, or the file's
  // bytes read into `scratch`. False when they lie past the end or the
  // file cannot be read.
  bool Read(uint64_t offset, uint64_t length, std::vector<uint8_t>& scratch,
            std::span<const uint8_t>& bytes) const;
};

// A compressed file handed to its decompressor in blocks, in order.
class CompressedBlocks {
 public:
  explicit CompressedBlocks(const ArchiveBytes& bytes) : bytes_(bytes) {}

  // The next block of at most 256 KiB, or false with `error` set when the
  // file cannot be read.
  bool Next(std::span<const uint8_t>& block, std::string& error);
  // The offset of the first byte not yet handed on.
  uint64_t next_offset() const { return next_offset_; }
  bool at_end() const { return next_offset_ == bytes_.size; }

 private:
  const ArchiveBytes bytes_;
  std::vector<uint8_t> input_;  // a file's block being decompressed
  uint64_t next_offset_ = 0;
};

}  // namespace owconvert

#endif  // OWCONVERT_ARCHIVE_BYTES_H
