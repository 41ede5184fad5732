// Fuzzes owconvert's gzip stream (tools/owconvert/gzip_stream.h): any bytes
// inflate to an end or to an error that stays, never past either; and a
// single gzip member that libdeflate inflates gives the same bytes.
#include <libdeflate.h>

#include <span>
#include <vector>

#include "gzip_stream.h"
#include "stream_drain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  owconvert::ArchiveBytes bytes;
  bytes.memory = std::span(data, size);
  bytes.size = size;
  owconvert::GzipStream stream(bytes);
  std::ptrdiff_t count = 0;
  const std::vector<uint8_t> inflated = owfuzz::Drain(stream, bytes.memory, count);

  std::vector<uint8_t> expected(owfuzz::kMostDecompressed);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  std::size_t used = 0;
  std::size_t expected_size = 0;
  const libdeflate_result result = libdeflate_gzip_decompress_ex(
      decompressor, data, size, expected.data(), expected.size(), &used, &expected_size);
  libdeflate_free_decompressor(decompressor);
  // libdeflate skips a header's CRC (FHCRC) unchecked; gzip and ISA-L check it.
  const bool header_crc = size > 3 && (data[3] & 0x02) != 0;
  if (result == LIBDEFLATE_SUCCESS && used == size &&
      expected_size < owfuzz::kMostDecompressed && !header_crc) {
    expected.resize(expected_size);
    if (count != 0 || inflated != expected)
      owfuzz::Fail("a member libdeflate reads read otherwise");
  }
  return 0;
}
