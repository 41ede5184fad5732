// A gzip file inflated in order with ISA-L, as gzip reads it: member after
// member while the bytes after one begin another, the CRC-32 and the size
// in each member's trailer checked; what follows the last member (zeros a
// tape wrote, anything else) ends the stream.
#ifndef OWCONVERT_GZIP_STREAM_H
#define OWCONVERT_GZIP_STREAM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "archive_bytes.h"
#include "decompressed_stream.h"

struct inflate_state;

namespace owconvert {

// Whether the bytes begin as a gzip member does.
bool IsGzip(std::span<const uint8_t> prefix);

class GzipStream final : public DecompressedStream {
 public:
  // Reads the compressed bytes, whose file or buffer outlives the stream.
  explicit GzipStream(const ArchiveBytes& bytes);
  ~GzipStream() override;
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  std::ptrdiff_t Inflate(std::span<uint8_t> out) override;
  const std::string& error() const override { return error_; }

 private:
  bool Refill();
  bool StartNextMember();

  const ArchiveBytes bytes_;
  std::unique_ptr<inflate_state> state_;
  CompressedBlocks blocks_;
  std::vector<uint8_t> peek_;  // a file's bytes where a member may begin
  bool member_done_ = false;
  bool ended_ = false;
  std::string error_;
};

}  // namespace owconvert

#endif  // OWCONVERT_GZIP_STREAM_H
