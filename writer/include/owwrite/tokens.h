// Byte values and block layout of an OfficeWriter document.
#ifndef OWWRITE_TOKENS_H
#define OWWRITE_TOKENS_H

#include <cstddef>
#include <cstdint>

namespace owwrite {

// The file is read in 512-byte blocks: block 0 holds the initial ruler,
// block 1 the header, block 2 the footer, and the body starts at block 3.
inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kHeaderOffset = 1 * kBlockSize;
inline constexpr std::size_t kFooterOffset = 2 * kBlockSize;
inline constexpr std::size_t kBodyOffset = 3 * kBlockSize;

namespace token {
inline constexpr uint8_t kFirstPrintable = 0x20;
inline constexpr uint8_t kLastPrintable = 0x7E;
inline constexpr uint8_t kLiteral = 0x01;  // followed by any byte
inline constexpr uint8_t kAlignCenter = 0x04;
inline constexpr uint8_t kTab = 0x10;           // also a stop inside a ruler
inline constexpr uint8_t kParagraphEnd = 0x11;  // also ends a ruler
inline constexpr uint8_t kBold = 0x13;
inline constexpr uint8_t kStrike = 0x18;
inline constexpr uint8_t kItalic = 0x19;
inline constexpr uint8_t kIndentTab = 0x1A;
inline constexpr uint8_t kPlainTab = 0x1E;  // tab without stop search
inline constexpr uint8_t kLineEnd = 0x7F;
inline constexpr uint8_t kFont = 0x9F;   // followed by kFontBase + font
inline constexpr uint8_t kRuler = 0xB3;  // followed by a ruler
inline constexpr uint8_t kSoftLineEnd = 0xC1;
inline constexpr uint8_t kBlockEnd = 0xDE;
inline constexpr uint8_t kSpecialChar = 0xF0;
inline constexpr uint8_t kPadding = 0x00;  // runs of 0x00 or 0xFA are skipped
inline constexpr uint8_t kPaddingAlt = 0xFA;
inline constexpr uint8_t kUnderline = 0xFE;
inline constexpr uint8_t kFontBase = 0x31;
}  // namespace token

inline constexpr bool IsPrintable(uint8_t byte) {
  return byte >= token::kFirstPrintable && byte <= token::kLastPrintable;
}

}  // namespace owwrite

#endif  // OWWRITE_TOKENS_H
