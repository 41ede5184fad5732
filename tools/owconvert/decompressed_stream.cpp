/*
 * Picks the gzip or zstd decoder from the first bytes, at most four so that a shorter file can
 * still be read; a failed read gives null too.
 */
#include "decompressed_stream.h"

#include <algorithm>
#include <vector>

#include "gzip_stream.h"
#include "zstd_stream.h"

namespace owconvert {

std::unique_ptr<DecompressedStream> OpenDecompressedStream(const ArchiveBytes& bytes) {
  std::vector<uint8_t> scratch;
  std::span<const uint8_t> magic;
  if (!bytes.Read(0, std::min<uint64_t>(4, bytes.size), scratch, magic)) return nullptr;
  if (IsGzip(magic)) return std::make_unique<GzipStream>(bytes);
  if (IsZstd(magic)) return std::make_unique<ZstdStream>(bytes);
  return nullptr;
}

}  // namespace owconvert
