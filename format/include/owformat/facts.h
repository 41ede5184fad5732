// Facts of the OfficeWriter file format, written once: token bytes, rulers,
// line-spacing codes and the block layout. The decoder, the writer and the
// detection score read them from here. Dependency-free and constexpr, so the
// filter module can include it without linking anything.
#ifndef OWFORMAT_FACTS_H
#define OWFORMAT_FACTS_H

#include <array>
#include <cstdint>

namespace owformat {

// The file is read in 512-byte blocks: block 0 holds the initial ruler,
// block 1 the header text, block 2 the footer text, and the body runs from
// block 3 on. Header and footer end with a block-end token; the rest of
// their block is padding.
inline constexpr uint32_t kBlockSize = 512;
inline constexpr uint32_t kRulerBlock = 0;
inline constexpr uint32_t kHeaderBlock = 1;
inline constexpr uint32_t kFooterBlock = 2;
inline constexpr uint32_t kFirstBodyBlock = 3;
inline constexpr uint32_t kTextStart = kHeaderBlock * kBlockSize;
inline constexpr uint32_t kHeaderStart = kHeaderBlock * kBlockSize;
inline constexpr uint32_t kFooterStart = kFooterBlock * kBlockSize;
inline constexpr uint32_t kBodyStart = kFirstBodyBlock * kBlockSize;

// The block a block-end token closes comes from the offset just past it, so
// a block end that is the last byte of a block counts for the next one.
inline constexpr uint64_t BlockClosedByBlockEnd(uint64_t token_offset) {
  return (token_offset + 1) / kBlockSize;
}

// Token bytes of the text.
namespace token {
inline constexpr uint8_t kRun = 0x00;      // runs of 0x00 or 0xFA are skipped
inline constexpr uint8_t kLiteral = 0x01;  // the next byte is a character, whatever it is
inline constexpr uint8_t kAlignCenter = 0x04;
inline constexpr uint8_t kTab = 0x10;
inline constexpr uint8_t kParagraphEnd = 0x11;
inline constexpr uint8_t kBold = 0x13;       // toggles attribute 2
inline constexpr uint8_t kStrike = 0x18;     // toggles attribute 11
inline constexpr uint8_t kItalic = 0x19;     // toggles attribute 10
inline constexpr uint8_t kIndentTab = 0x1A;  // a silent tab that sets the indent
inline constexpr uint8_t kPlainTab = 0x1E;   // a tab without stop search
inline constexpr uint8_t kFirstCharacter = 0x20;
inline constexpr uint8_t kLastCharacter = 0x7E;
inline constexpr uint8_t kLineEnd = 0x7F;
inline constexpr uint8_t kFont = 0x9F;   // the next byte is kFontBase + font number
inline constexpr uint8_t kRuler = 0xB3;  // a ruler follows
inline constexpr uint8_t kSoftLineEnd = 0xC1;
inline constexpr uint8_t kBlockEnd = 0xDE;
inline constexpr uint8_t kSpecialMark = 0xF0;
inline constexpr uint8_t kPadding = 0xFA;
inline constexpr uint8_t kUnderline = 0xFE;  // toggles attribute 4
}  // namespace token

inline constexpr uint8_t kFontBase = 0x31;

inline constexpr bool IsCharacter(uint32_t byte) {
  return byte >= token::kFirstCharacter && byte <= token::kLastCharacter;
}

// Whether the decoder acts on a byte of the text. A byte that is neither a
// token nor a character has no meaning: the decoder drops it.
inline constexpr bool IsToken(uint32_t byte) {
  switch (byte) {
    case token::kRun:
    case token::kLiteral:
    case token::kAlignCenter:
    case token::kTab:
    case token::kParagraphEnd:
    case token::kBold:
    case token::kStrike:
    case token::kItalic:
    case token::kIndentTab:
    case token::kPlainTab:
    case token::kLineEnd:
    case token::kFont:
    case token::kRuler:
    case token::kSoftLineEnd:
    case token::kBlockEnd:
    case token::kSpecialMark:
    case token::kPadding:
    case token::kUnderline:
      return true;
    default:
      return false;
  }
}

static_assert(
    [] {
      int count = 0;
      for (uint32_t byte = 0; byte < 256; ++byte) {
        count += !IsCharacter(byte) && !IsToken(byte);
      }
      return count;
    }() == 143,
    "the decoder drops 143 of the 256 byte values: every token is listed");

// Tokens whose next byte is their operand, whatever it is.
inline constexpr bool TakesOperand(uint32_t byte) {
  return byte == token::kLiteral || byte == token::kFont;
}

// Tokens that begin a run of equal bytes, all skipped.
inline constexpr bool IsRun(uint32_t byte) {
  return byte == token::kRun || byte == token::kPadding;
}

// Rulers: a line-spacing code (also column 0), then one byte per column,
// kRulerStop where a tab stop stands, closed by kRulerEnd.
inline constexpr uint8_t kRulerStop = 0x10;
inline constexpr uint8_t kRulerEnd = 0x11;
// The decoder keeps at most this many stops of a ruler; a ruler with more
// ends right after its last kept stop.
inline constexpr int kMaxTabStops = 251;
// A stop column is kept in one byte.
inline constexpr uint32_t kMaxStopColumn = 255;

struct LineSpacingCode {
  uint8_t code;
  uint16_t twips;
};

// Codes compared exactly; every other byte means kDefaultLineSpacing. '1' is
// what the writer puts for single spacing.
inline constexpr uint16_t kDefaultLineSpacing = 240;
inline constexpr uint8_t kSingleSpacingCode = '1';
inline constexpr std::array<LineSpacingCode, 5> kLineSpacingCodes = {{
    {'2', 480},
    {'3', 720},
    {'H', 120},
    {'Q', 60},
    {'W', 360},
}};

// Whether a byte is one of the codes a writer puts for a line spacing.
constexpr bool IsLineSpacingCode(uint32_t code) {
  if (code == kSingleSpacingCode) return true;
  for (const LineSpacingCode& entry : kLineSpacingCodes) {
    if (entry.code == code) return true;
  }
  return false;
}

constexpr uint16_t LineSpacingOfCode(uint32_t code) {
  for (const LineSpacingCode& entry : kLineSpacingCodes) {
    if (entry.code == code) return entry.twips;
  }
  return kDefaultLineSpacing;
}

// The state a document starts in.
inline constexpr uint16_t kInitialFont = 1;
inline constexpr uint16_t kInitialCharHeight = 24;  // half-points

// One character column on the page, in twips (1/1440 inch): a tenth of an inch.
inline constexpr uint32_t kTwipsPerColumn = 144;

}  // namespace owformat

#endif  // OWFORMAT_FACTS_H
