// What the stream fuzzers share: a DecompressedStream read to its end or
// its error in blocks of a size the input chooses, aborting where the
// stream breaks its contract (bytes past the end or an error, an error
// without a message, an end or an error that does not stay).
#ifndef FUZZ_STREAM_DRAIN_H
#define FUZZ_STREAM_DRAIN_H

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "decompressed_stream.h"

namespace owfuzz {

// Decompressing stops here: a small input may be a bomb.
constexpr std::size_t kMostDecompressed = std::size_t{1} << 20;

inline void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The bytes the stream gives, up to about kMostDecompressed; `count` is
// the last Inflate's result (0 at the end, -1 at an error, more when cut
// short by the bound).
inline std::vector<uint8_t> Drain(owconvert::DecompressedStream& stream,
                                  std::span<const uint8_t> input, std::ptrdiff_t& count) {
  // Blocks of a size the input chooses, so that frames end anywhere in one.
  std::vector<uint8_t> block(!input.empty() ? 1 + input.back() * 61 : 4096);
  std::vector<uint8_t> out;
  count = 0;
  while (out.size() < kMostDecompressed) {
    count = stream.Inflate(block);
    if (count < 0 && stream.error().empty()) Fail("an error without a message");
    if (count > static_cast<std::ptrdiff_t>(block.size())) Fail("more than the block");
    if (count <= 0) break;
    out.insert(out.end(), block.begin(), block.begin() + count);
    if (static_cast<std::size_t>(count) < block.size()) {
      count = stream.Inflate(block);
      if (count > 0) Fail("bytes after a short block");
      break;
    }
  }
  if (count <= 0 && stream.Inflate(block) != (count < 0 ? -1 : 0))
    Fail("the end or the error did not stay");
  return out;
}

}  // namespace owfuzz

#endif  // FUZZ_STREAM_DRAIN_H
