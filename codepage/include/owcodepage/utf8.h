// UTF-8 both ways, and per-encoding tables of the UTF-8 bytes each document
// byte becomes (the control-code policy of code_page.h applied), so that a
// character costs one load and one store.
#ifndef OWCODEPAGE_UTF8_H
#define OWCODEPAGE_UTF8_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "owcodepage/code_page.h"
#include "owcodepage/export.h"

namespace owcodepage {

OWCODEPAGE_API void AppendUtf8(char32_t character, std::string& out);

// The character whose UTF-8 sequence starts at text[pos], moving pos past
// it. nullopt, with pos unchanged, for a byte that starts no valid sequence:
// a stray continuation byte, a sequence cut short, an overlong form or a
// code point above U+10FFFF.
OWCODEPAGE_API std::optional<char32_t> DecodeUtf8(std::string_view text,
                                                  std::size_t& pos);

// Every character of the tables lies below U+10000, so three bytes suffice.
// The four bytes are copied as one; `size` says how many of them count.
struct Utf8Sequence {
  char bytes[3] = {};
  uint8_t size = 0;  // 0: the code is dropped
};
static_assert(sizeof(Utf8Sequence) == 4);

using Utf8Table = std::array<Utf8Sequence, 256>;

OWCODEPAGE_API Utf8Sequence Utf8SequenceOf(char32_t character);

// The table of an encoding; it lives as long as the program.
OWCODEPAGE_API const Utf8Table& Utf8TableFor(Encoding encoding);

}  // namespace owcodepage

#endif  // OWCODEPAGE_UTF8_H
