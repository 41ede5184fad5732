// A compressed file read in order as the bytes it decompresses to, so
// that one thread (inflating_thread.h) can run any kind of stream.
#ifndef OWCONVERT_DECOMPRESSED_STREAM_H
#define OWCONVERT_DECOMPRESSED_STREAM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "archive_bytes.h"

namespace owconvert {

class DecompressedStream {
 public:
  virtual ~DecompressedStream() = default;

  // Decompresses into `out`: the bytes written, fewer than its size only
  // at the end of the stream (0 past it), or -1 with error() set. The
  // bytes decompressed before an error are returned first, the error on
  // the next call.
  virtual std::ptrdiff_t Inflate(std::span<uint8_t> out) = 0;

  // Why Inflate failed, to follow a colon ("truncated gzip input").
  virtual const std::string& error() const = 0;
};

// The stream the file's first bytes announce (gzip, zstd), or null when
// they announce none of those; `bytes` outlives the stream.
std::unique_ptr<DecompressedStream> OpenDecompressedStream(const ArchiveBytes& bytes);

}  // namespace owconvert

#endif  // OWCONVERT_DECOMPRESSED_STREAM_H
