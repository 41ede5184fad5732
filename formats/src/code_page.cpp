/*
 * Keeps the encoding names in one table that is searched both ways, by name and by value, and
 * turns single code points into UTF-8 bytes added to a string.
 */
#include "owrender/code_page.h"

#include <array>
#include <utility>

namespace owrender {
namespace {

constexpr std::array<std::pair<std::string_view, Encoding>, 3> kEncodingNames = {{
    {"cp437", Encoding::kCp437},
    {"cp850", Encoding::kCp850},
    {"latin1", Encoding::kLatin1},
}};

}  // namespace

std::optional<Encoding> ParseEncoding(std::string_view name) {
  // The match is exact and case-sensitive: "CP437" finds nothing.
  for (const auto& [text, encoding] : kEncodingNames) {
    if (text == name) return encoding;
  }
  return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) {
  for (const auto& [text, value] : kEncodingNames) {
    if (value == encoding) return text;
  }
  return {};
}

// Leaves what `out` already holds in place. U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3,
// giving 0xC3, and the low six bits 0x29 give 0xA9.
void AppendUtf8(char32_t character, std::string& out) {
  const auto c = static_cast<uint32_t>(character);
  auto byte = [&out](uint32_t value) { out.push_back(static_cast<char>(value)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace owrender
