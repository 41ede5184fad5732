// Finding the bytes of Markdown's text that may need a backslash, sixteen
// at a time: a paragraph is mostly letters and spaces, which are copied as
// they stand.
#ifndef OWRENDER_MARKDOWN_SPECIAL_BYTES_H
#define OWRENDER_MARKDOWN_SPECIAL_BYTES_H

#include <array>
#include <cstddef>
#include <string_view>

namespace owrender {

// The bytes that may need a backslash somewhere in text (inline_writer.h
// says where). Letters, digits, spaces, the rest of ASCII's punctuation and
// every byte above 0x7F never do.
inline constexpr std::string_view kSpecialBytes = "*`[<|\\~@&_:.";

// The position of the first byte of `text` at or after `from` that is in
// kSpecialBytes, or text.size().
std::size_t FindSpecialByte(std::string_view text, std::size_t from);

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_SPECIAL_BYTES_H
