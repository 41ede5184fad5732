// Fuzzes owconvert's zstd stream (tools/owconvert/zstd_stream.h): any bytes
// decompress to an end or to an error that stays, never past either; and
// a single frame that libzstd's one-shot decoder reads gives the same bytes
// (or, where the stream refuses the frame, the bytes before).
#include <zstd.h>

#include <algorithm>
#include <span>
#include <vector>

#include "stream_drain.h"
#include "zstd_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  owconvert::ArchiveBytes bytes;
  bytes.memory = std::span(data, size);
  bytes.size = size;
  owconvert::ZstdStream stream(bytes);
  std::ptrdiff_t count = 0;
  const std::vector<uint8_t> decompressed = owfuzz::Drain(stream, bytes.memory, count);

  if (ZSTD_findFrameCompressedSize(data, size) != size) return 0;
  std::vector<uint8_t> expected(owfuzz::kMostDecompressed);
  const std::size_t expected_size =
      ZSTD_decompress(expected.data(), expected.size(), data, size);
  // The one-shot decoder takes blocks larger than a frame allows, which
  // the streaming one refuses: what the stream gives must begin what the
  // one-shot decoder gives, and be all of it where the stream ends well.
  if (!ZSTD_isError(expected_size) && expected_size < owfuzz::kMostDecompressed) {
    expected.resize(expected_size);
    const bool prefix =
        decompressed.size() <= expected.size() &&
        std::equal(decompressed.begin(), decompressed.end(), expected.begin());
    if (!prefix || (count == 0 && decompressed.size() != expected.size()))
      owfuzz::Fail("a frame libzstd reads read otherwise");
  }
  return 0;
}
