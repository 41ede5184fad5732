// Per-encoding tables of the UTF-8 bytes each document byte becomes, with
// the control-code policy of code_page.h applied, so that the character path
// is one load and one store.
#ifndef OWRENDER_UTF8_TABLE_H
#define OWRENDER_UTF8_TABLE_H

#include <array>
#include <cstdint>

#include "owrender/code_page.h"

namespace owrender {

// Every character of the tables lies below U+10000, so three bytes suffice.
// The four bytes are copied as one; `size` says how many of them count.
struct Utf8Sequence {
  char bytes[3] = {};
  uint8_t size = 0;  // 0: the code is dropped
};
static_assert(sizeof(Utf8Sequence) == 4);

using Utf8Table = std::array<Utf8Sequence, 256>;

Utf8Sequence Utf8SequenceOf(char32_t character);

// The table of an encoding; it lives as long as the program.
const Utf8Table& Utf8TableFor(Encoding encoding);

}  // namespace owrender

#endif  // OWRENDER_UTF8_TABLE_H
