// Text with some bytes replaced, as HTML and JSON need it: the text is
// looked at eight bytes at a time, and a word that cannot hold a byte to
// replace is taken whole, since nearly all of a document's text is plain.
#ifndef OWRENDER_SHARED_ESCAPE_H
#define OWRENDER_SHARED_ESCAPE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "shared/output_buffer.h"

namespace owrender {

namespace word_bytes {

inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kHighs = 0x8080808080808080u;

// Non-zero exactly when some byte of `word` is below `n` (n at most 0x80).
constexpr uint64_t AnyBelow(uint64_t word, uint8_t n) {
  return (word - kOnes * n) & ~word & kHighs;
}
// Non-zero exactly when some byte of `word` is `byte`.
constexpr uint64_t AnyEqual(uint64_t word, uint8_t byte) {
  return AnyBelow(word ^ (kOnes * byte), 1);
}

}  // namespace word_bytes

// Appends `text` to `out` with each byte that `escape(byte)` replaces (a
// non-empty replacement) replaced. `escape.MayHold(word)` is false only for
// eight bytes none of which it replaces, and for a word of zero bytes.
template <typename Escape>
void AppendEscaped(OutputBuffer& out, std::string_view text, const Escape& escape) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t plain = 0;  // start of the bytes not yet written
  auto look_at = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::string_view replacement = escape(data[i]);
      if (replacement.empty()) [[likely]]
        continue;
      out.Append(std::string_view(data + plain, i - plain));
      out.Append(replacement);
      plain = i + 1;
    }
  };
  auto load = [data]<typename Word>(Word, std::size_t at) {
    Word word;
    std::memcpy(&word, data + at, sizeof word);
    return uint64_t{word};
  };
  if (size >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      if (escape.MayHold(load(uint64_t{}, i))) [[unlikely]]
        look_at(i, i + 8);
    }
    // The last eight bytes, some of them looked at already.
    if (i < size && escape.MayHold(load(uint64_t{}, size - 8))) look_at(i, size);
  } else if (size >= 4) {
    // The first four and the last four, which may overlap.
    if (escape.MayHold(load(uint32_t{}, 0) | load(uint32_t{}, size - 4) << 32))
      look_at(0, size);
  } else if (size > 0) {
    // Its one to three bytes, some perhaps twice; the other bytes of the
    // word are zeros, which no escape replaces.
    const auto byte = [data](std::size_t at) {
      return uint64_t{static_cast<unsigned char>(data[at])};
    };
    if (escape.MayHold(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16))
      look_at(0, size);
  }
  out.Append(std::string_view(data + plain, size - plain));
}

}  // namespace owrender

#endif  // OWRENDER_SHARED_ESCAPE_H
