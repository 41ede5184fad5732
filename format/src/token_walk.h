// The decoder's path through a document, walked without decoding: the
// initial ruler, then the tokens of the header, footer and body with their
// block ends, and what kind of byte each one is.
#ifndef OWFORMAT_SRC_TOKEN_WALK_H
#define OWFORMAT_SRC_TOKEN_WALK_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "owformat/detection.h"

namespace owformat::detail {

enum class ByteKind : uint8_t {
  kMeaningful,  // a character, a token or its operand, a ruler's column
  kLayout,      // tab, line feed, form feed, carriage return: no meaning here
  kControl,     // any other control byte with no meaning: binary data
  kHigh,        // a byte from 0x80 with no meaning: binary data or code-page text
};
inline constexpr std::size_t kByteKinds = 4;

struct ByteCounts {
  std::array<uint32_t, kByteKinds> of{};

  uint32_t operator[](ByteKind kind) const { return of[static_cast<std::size_t>(kind)]; }
  uint32_t Judged() const { return of[0] + of[1] + of[2] + of[3]; }
  uint32_t NoMeaning() const { return Judged() - (*this)[ByteKind::kMeaningful]; }
  void Add(const ByteCounts& other) {
    for (std::size_t i = 0; i < kByteKinds; ++i) of[i] += other.of[i];
  }
};

// The bytes a walk reads: a file's start, and whether it is the whole file.
struct Bytes {
  std::span<const uint8_t> data;
  bool is_whole_file;
};

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct RulerScan {
  std::size_t end = 0;  // just past the ruler, or where the bytes ran out
  bool ended = false;   // closed by its end byte or by its last kept stop
  ByteCounts bytes;     // its bytes, the end byte included, by kind
  // Where its first control byte stands (no writer fills a column with
  // one), or kNone.
  std::size_t first_control = kNone;
};

// Reads a ruler from `start` as the decoder does, no further than `limit`.
RulerScan ScanRuler(std::span<const uint8_t> data, std::size_t start, std::size_t limit);

struct TextWalk {
  SectionEnds sections;
  ByteCounts text;     // the bytes of header, footer and body
  uint32_t runs = 0;   // runs of 0x00 or 0xFA among them
  ByteCounts skipped;  // the rest of blocks 1 and 2 after their block ends
};

// Walks the text from the start of block 1 as the decoder does, stopping
// before the first token at or after `limit` or at the end of the bytes.
TextWalk WalkText(const Bytes& bytes, std::size_t limit);

// The kinds of plain bytes, read without token meaning.
ByteCounts CountKinds(std::span<const uint8_t> data);

}  // namespace owformat::detail

#endif  // OWFORMAT_SRC_TOKEN_WALK_H
