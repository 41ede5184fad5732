// A zstd file decompressed in order with libzstd, as zstd(1) reads it:
// frame after frame, skippable frames passed over, each frame's checksum
// checked where it has one; what follows the last frame and begins none
// (zeros a tape wrote, anything else) ends the stream.
#ifndef OWCONVERT_ZSTD_STREAM_H
#define OWCONVERT_ZSTD_STREAM_H

#include <zstd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive_bytes.h"
#include "decompressed_stream.h"

namespace owconvert {

// Whether the bytes begin a zstd frame, or a skippable frame (which zstd
// files may begin with too).
bool IsZstd(std::span<const uint8_t> prefix);

class ZstdStream final : public DecompressedStream {
 public:
  // Reads the compressed bytes, whose file or buffer outlives the stream.
  explicit ZstdStream(const ArchiveBytes& bytes);
  ~ZstdStream() override;
  ZstdStream(const ZstdStream&) = delete;
  ZstdStream& operator=(const ZstdStream&) = delete;

  std::ptrdiff_t Inflate(std::span<uint8_t> out) override;
  const std::string& error() const override { return error_; }

 private:
  bool Refill();
  bool StartNextFrame();

  const ArchiveBytes bytes_;
  ZSTD_DStream* const context_;
  ZSTD_inBuffer in_{nullptr, 0, 0};
  CompressedBlocks blocks_;
  std::vector<uint8_t> peek_;  // a file's bytes where a frame may begin
  std::size_t wanted_ = 1;     // the input libzstd asks for next
  bool frame_done_ = false;
  bool ended_ = false;
  std::string error_;
};

}  // namespace owconvert

#endif  // OWCONVERT_ZSTD_STREAM_H
