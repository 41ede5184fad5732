// Text with some bytes replaced, as HTML, XML and JSON need it: the text is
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

// The eight bytes at `at`, in the machine's order.
inline uint64_t Load(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Non-zero exactly when some byte of `word` is below `n` (n at most 0x80).
constexpr uint64_t AnyBelow(uint64_t word, uint8_t n) {
  return (word - kOnes * n) & ~word & kHighs;
}
// Non-zero exactly when some byte of `word` is `byte`.
constexpr uint64_t AnyEqual(uint64_t word, uint8_t byte) {
  return AnyBelow(word ^ (kOnes * byte), 1);
}
// The high bit of each byte of `word` that is exactly `byte`, and of no
// other (AnyEqual may mark a byte after one that matches).
constexpr uint64_t EqualBytes(uint64_t word, uint8_t byte) {
  constexpr uint64_t kLows = ~kHighs;
  const uint64_t x = word ^ (kOnes * byte);
  return ~(((x & kLows) + kLows) | x) & kHighs;
}

// Whether every byte of the text is below 0x80, eight at a time (the last
// eight overlapping those before).
inline bool IsAscii(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  uint64_t highs = 0;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) highs |= static_cast<unsigned char>(p[i]);
  } else {
    for (std::size_t i = 0; i + 8 < n; i += 8) highs |= Load(p + i);
    highs |= Load(p + n - 8);
  }
  return (highs & kHighs) == 0;
}

}  // namespace word_bytes

// The entity that stands for a markup character in XML and HTML text:
// "&amp;", "&lt;" or "&gt;"; empty for any other byte.
constexpr std::string_view TextEntity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
  }
}

// The one to three bytes of `text` (the first, the middle and the last, some
// of them the same), over and over to fill a word.
inline uint64_t RepeatedFewBytes(std::string_view text) {
  const auto byte = [text](std::size_t at) {
    return uint64_t{static_cast<unsigned char>(text[at])};
  };
  const std::size_t size = text.size();
  const uint64_t three = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
  return three | three << 24 | three << 48;
}

// Whether `text` may hold a byte that `escape(byte)` replaces (a non-empty
// replacement). `escape.MayHold(word)` is false only for eight bytes none of
// which it replaces.
template <typename Escape>
[[gnu::always_inline]] inline bool MayNeedEscape(std::string_view text,
                                                 const Escape& escape) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  auto load = [data]<typename Word>(Word, std::size_t at) {
    Word word;
    std::memcpy(&word, data + at, sizeof word);
    return uint64_t{word};
  };
  if (size >= 8) {
    uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) any |= escape.MayHold(load(uint64_t{}, i));
    // The last eight bytes, some of them looked at already.
    return any != 0 || (i < size && escape.MayHold(load(uint64_t{}, size - 8)));
  }
  if (size >= 4) {
    // The first four and the last four, which may overlap.
    return escape.MayHold(load(uint32_t{}, 0) | load(uint32_t{}, size - 4) << 32);
  }
  if (size == 0) return false;
  return escape.MayHold(RepeatedFewBytes(text));
}

// AppendEscaped's path for text that holds a byte to replace.
template <typename Escape>
[[gnu::noinline]] void AppendReplacing(OutputBuffer& out, std::string_view text,
                                       const Escape& escape) {
  std::size_t plain = 0;  // start of the bytes not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view replacement = escape(text[i]);
    if (replacement.empty()) continue;
    out.Append(text.substr(plain, i - plain));
    out.Append(replacement);
    plain = i + 1;
  }
  out.Append(text.substr(plain));
}

// Stores `text` of 1 to 16 bytes, when it holds no byte to replace, at
// room(), which has room for 16 and is asked for only then, looking at it
// and copying it in the same two words (they overlap below 16 bytes), or
// below 4 bytes in the same bytes, and returns where it ends; null, with
// nothing stored, when it may hold one.
template <typename Escape, typename Room>
[[gnu::always_inline]] inline char* TryPutShortPlain(std::string_view text,
                                                     const Escape& escape, Room room) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  if (size < 4) {
    const uint64_t bytes = RepeatedFewBytes(text);
    if (escape.MayHold(bytes)) return nullptr;
    char* const at = room();
    at[0] = static_cast<char>(bytes);
    at[size / 2] = static_cast<char>(bytes >> 8);
    at[size - 1] = static_cast<char>(bytes >> 16);
    return at + size;
  }
  if (size >= 8) {
    uint64_t first, last;
    std::memcpy(&first, data, sizeof first);
    std::memcpy(&last, data + size - 8, sizeof last);
    // Both words looked at, with no branch between them.
    if ((unsigned{escape.MayHold(first)} | unsigned{escape.MayHold(last)}) != 0)
      return nullptr;
    char* const at = room();
    std::memcpy(at, &first, sizeof first);
    std::memcpy(at + size - 8, &last, sizeof last);
    return at + size;
  }
  uint32_t first, last;
  std::memcpy(&first, data, sizeof first);
  std::memcpy(&last, data + size - 4, sizeof last);
  if (escape.MayHold(first | uint64_t{last} << 32)) return nullptr;
  char* const at = room();
  std::memcpy(at, &first, sizeof first);
  std::memcpy(at + size - 4, &last, sizeof last);
  return at + size;
}

// The longest text TryPutPlain stores.
inline constexpr std::size_t kMaxPlainPut = 64;

// Stores `text` at `at`, which has room for kMaxPlainPut bytes, when it is
// at most that long and holds no byte to replace, and returns where it
// ends; null, with nothing stored, otherwise.
template <typename Escape>
[[gnu::always_inline]] inline char* TryPutPlain(char* at, std::string_view text,
                                                const Escape& escape) {
  if (text.size() - 1 <= 15) return TryPutShortPlain(text, escape, [at] { return at; });
  if (text.size() <= kMaxPlainPut && !MayNeedEscape(text, escape))
    return OutputBuffer::PutAt(at, text);
  return nullptr;
}

// Appends `text` of 4 to 16 bytes when it holds no byte to replace; false,
// with nothing appended, when it may hold one.
template <typename Escape>
[[gnu::always_inline]] inline bool TryAppendShortPlain(OutputBuffer& out,
                                                       std::string_view text,
                                                       const Escape& escape) {
  char* const end = TryPutShortPlain(text, escape, [&out] { return out.Reserve(16); });
  if (end == nullptr) return false;
  out.Commit(end);
  return true;
}

// Appends `text` to `out` with each byte that `escape` replaces replaced.
template <typename Escape>
[[gnu::always_inline]] inline void AppendEscaped(OutputBuffer& out, std::string_view text,
                                                 const Escape& escape) {
  if (text.size() - 4 <= 12) {
    if (TryAppendShortPlain(out, text, escape)) [[likely]]
      return;
  } else if (!MayNeedEscape(text, escape)) [[likely]] {
    out.Append(text);
    return;
  }
  AppendReplacing(out, text, escape);
}

// The same at a cursor.
template <typename Escape>
[[gnu::always_inline]] inline void AppendEscaped(OutputCursor& cursor,
                                                 std::string_view text,
                                                 const Escape& escape) {
  if (char* const end = TryPutPlain(cursor.Room(kMaxPlainPut), text, escape)) [[likely]] {
    cursor.Advance(end);
    return;
  }
  AppendEscaped(cursor.Commit(), text, escape);
  cursor.Resume();
}

}  // namespace owrender

#endif  // OWRENDER_SHARED_ESCAPE_H
