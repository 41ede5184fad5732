// Bytes stored in a block of a fixed size, so that a writer copies the
// whole block (a few vector moves, no call on the length) into room it has
// reserved and keeps its first `size` bytes.
#ifndef OWRENDER_SHARED_FIXED_BLOCK_H
#define OWRENDER_SHARED_FIXED_BLOCK_H

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace owrender {

template <std::size_t N>
struct FixedBlock {
  static constexpr std::size_t kSize = N;
  std::array<char, N> bytes{};
  std::size_t size = 0;

  // Bytes beyond the block are refused (std::out_of_range).
  constexpr FixedBlock& Add(std::string_view text) {
    for (const char c : text) bytes.at(size++) = c;
    return *this;
  }
  // Writes the block at `to`, which has room for kSize bytes; returns the
  // end of the bytes kept.
  char* WriteAt(char* to) const {
    std::memcpy(to, bytes.data(), kSize);
    return to + size;
  }
};

template <std::size_t N>
constexpr FixedBlock<N> MakeFixedBlock(std::string_view text) {
  FixedBlock<N> block;
  block.Add(text);
  return block;
}

}  // namespace owrender

#endif  // OWRENDER_SHARED_FIXED_BLOCK_H
