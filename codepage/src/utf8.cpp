/*
 * Encodes and decodes one character at a time; the decoder takes length and top bits from the lead
 * byte, then adds six bits per continuation byte.
 */
#include "owcodepage/utf8.h"

namespace owcodepage {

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

// Example: E2 82 AC starts with code 0x2, becomes 0x82 after the second byte and 0x20AC after the
// third.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms.
    code = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::size_t at = pos + i;
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code = (code << 6) | (static_cast<unsigned char>(text[at]) & 0x3Fu);
  }
  // A stray continuation byte or unusable lead matched no branch above, leaving length 0.
  if (length == 0) return std::nullopt;
  if (length == 3 && code < 0x800) return std::nullopt;  // overlong forms
  if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return std::nullopt;
  // The only change to pos, so each failure return leaves it untouched.
  pos += length;
  return static_cast<char32_t>(code);
}

}  // namespace owcodepage
