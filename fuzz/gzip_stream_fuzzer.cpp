// Fuzzes owconvert's gzip stream (tools/owconvert/gzip_stream.h): any bytes
// inflate to an end or to an error that stays, never past either; and a
// single gzip member that libdeflate inflates gives the same bytes.
#include <libdeflate.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "gzip_stream.h"

namespace {

// Inflating stops here: a small input may be a bomb.
constexpr std::size_t kMostInflated = std::size_t{1} << 20;

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  owconvert::ArchiveBytes bytes;
  bytes.memory = std::span(data, size);
  bytes.size = size;
  owconvert::GzipStream stream(bytes);
  // Blocks of a size the input chooses, so that members end anywhere in one.
  std::vector<uint8_t> block(size > 0 ? 1 + data[size - 1] * 61 : 4096);
  std::vector<uint8_t> inflated;
  std::ptrdiff_t count = 0;
  while (inflated.size() < kMostInflated) {
    count = stream.Inflate(block);
    if (count < 0 && stream.error().empty()) Fail("an error without a message");
    if (count > static_cast<std::ptrdiff_t>(block.size())) Fail("more than the block");
    if (count <= 0) break;
    inflated.insert(inflated.end(), block.begin(), block.begin() + count);
    if (static_cast<std::size_t>(count) < block.size()) {
      count = stream.Inflate(block);
      if (count > 0) Fail("bytes after a short block");
      break;
    }
  }
  if (count <= 0 && stream.Inflate(block) != (count < 0 ? -1 : 0))
    Fail("the end or the error did not stay");

  std::vector<uint8_t> expected(kMostInflated);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  std::size_t used = 0;
  std::size_t expected_size = 0;
  const libdeflate_result result = libdeflate_gzip_decompress_ex(
      decompressor, data, size, expected.data(), expected.size(), &used, &expected_size);
  libdeflate_free_decompressor(decompressor);
  // libdeflate skips a header's CRC (FHCRC) unchecked; gzip and ISA-L check it.
  const bool header_crc = size > 3 && (data[3] & 0x02) != 0;
  if (result == LIBDEFLATE_SUCCESS && used == size && expected_size < kMostInflated &&
      !header_crc) {
    expected.resize(expected_size);
    if (count != 0 || inflated != expected)
      Fail("a member libdeflate reads read otherwise");
  }
  return 0;
}
