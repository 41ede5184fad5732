/*
 * Checks the mapping between one-byte codes and characters in three encodings, and the UTF-8
 * coding of characters. The code tests send a code through CharacterFor, then either through
 * AppendUtf8 to compare it with literal text or back through CodeFor. The UTF-8 tests hand
 * DecodeUtf8 a position that moves past a valid sequence and stays put on a bad one. No state is
 * shared between tests, so their order does not matter.
 */
#include "owcodepage/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "owcodepage/utf8.h"

namespace owcodepage {
namespace {

struct CodeCase {
  Encoding encoding;
  uint32_t code;
  const char* utf8;  // "" when the code is dropped
};

TEST(CodePage, MapsCodesByEncodingAndControlPolicy) {
  const CodeCase cases[] = {
      {Encoding::kCp437, 'A', "A"},
      {Encoding::kCp437, 0x82, "\u00e9"},
      {Encoding::kCp437, 0x9B, "\u00a2"},
      {Encoding::kCp850, 0x9B, "\u00f8"},
      {Encoding::kCp437, 0xB0, "\u2591"},
      {Encoding::kCp437, 0xE1, "\u00df"},
      {Encoding::kCp850, 0xD5, "\u0131"},
      {Encoding::kCp437, 0xFF, "\u00a0"},
      {Encoding::kLatin1, 0xE9, "\u00e9"},
      {Encoding::kLatin1, 0xA0, "\u00a0"},
      // Control codes: DOS glyphs in the code pages, dropped in latin1.
      {Encoding::kCp437, 0x01, "\u263a"},
      {Encoding::kCp850, 0x11, "\u25c4"},
      {Encoding::kCp437, 0x1F, "\u25bc"},
      {Encoding::kCp437, 0x7F, "\u2302"},
      {Encoding::kCp437, 0x00, ""},
      {Encoding::kLatin1, 0x0A, ""},
      {Encoding::kLatin1, 0x7F, ""},
      {Encoding::kLatin1, 0x85, ""},
      // The mark of a document cut after a literal, and anything above a byte.
      {Encoding::kCp437, 0xFFFF, ""},
      {Encoding::kLatin1, 0xFFFF, ""},
      {Encoding::kCp850, 0x100, ""},
  };
  for (const CodeCase& c : cases) {
    std::string out;
    const char32_t character = CharacterFor(c.encoding, c.code);
    // A dropped code must not reach AppendUtf8: out then stays empty and matches the "" of its
    // row. Code 0x9B shows why the encoding is part of a case: it gives U+00A2 in kCp437 but
    // U+00F8 in kCp850.
    if (character != kNoCharacter) AppendUtf8(character, out);
    EXPECT_EQ(out, c.utf8) << EncodingName(c.encoding) << " code " << c.code;
  }
}

TEST(CodePage, EveryByteOfTheCodePagesHasAGlyph) {
  for (const Encoding encoding : {Encoding::kCp437, Encoding::kCp850}) {
    // Starts at 1 because code 0 is dropped even in a code page, as the kCp437 row for 0x00 above
    // expects.
    for (uint32_t code = 1; code <= 0xFF; ++code) {
      EXPECT_NE(CharacterFor(encoding, code), kNoCharacter) << code;
    }
  }
}

// What the writer's markup relies on: a character goes back to the code it
// came from, and one no code shows has none.
TEST(CodePage, FindsTheCodeOfEveryCharacterItShows) {
  for (const Encoding encoding :
       {Encoding::kCp437, Encoding::kCp850, Encoding::kLatin1}) {
    for (uint32_t code = 0; code <= 0xFF; ++code) {
      const char32_t character = CharacterFor(encoding, code);
      if (character == kNoCharacter) continue;
      const std::optional<uint8_t> back = CodeFor(encoding, character);
      ASSERT_TRUE(back) << EncodingName(encoding) << " code " << code;
      // Compares characters and not codes, so the check would still hold if two codes showed the
      // same character and CodeFor picked the other one.
      EXPECT_EQ(CharacterFor(encoding, *back), character);
    }
  }
  EXPECT_EQ(CodeFor(Encoding::kCp437, U'\u00e9'), 0x82);
  EXPECT_EQ(CodeFor(Encoding::kLatin1, U'\u00e9'), 0xE9);
  // U+263A is what code 0x01 shows in kCp437; latin1 drops that control code, so nothing leads
  // back to it.
  EXPECT_FALSE(CodeFor(Encoding::kLatin1, U'\u263a'));
  EXPECT_FALSE(CodeFor(Encoding::kCp437, U'\u20ac'));
  // CharacterFor returns kNoCharacter for dropped codes such as 0, so a plain reverse search could
  // match it there; CodeFor has to refuse it.
  EXPECT_FALSE(CodeFor(Encoding::kCp437, kNoCharacter));
}

TEST(Utf8, DecodesValidSequencesAndRefusesTheRest) {
  struct Case {
    std::string_view text;
    std::optional<char32_t> character;  // of the sequence at 0
    std::size_t length;                 // bytes it takes
  } const cases[] = {
      {"A", U'A', 1},
      {"\u00e9x", U'\u00e9', 2},
      {"\u2302", U'\u2302', 3},
      {"\U0001F600", U'\U0001F600', 4},
      {"\x80", std::nullopt, 0},              // continuation byte first
      {"\xC3", std::nullopt, 0},              // cut short
      {"\xC3(", std::nullopt, 0},             // no continuation
      {"\xC0\x80", std::nullopt, 0},          // overlong two-byte form
      {"\xE0\x80\x80", std::nullopt, 0},      // overlong three-byte form
      {"\xF0\x80\x80\x80", std::nullopt, 0},  // overlong four-byte form
      {"\xF4\x90\x80\x80", std::nullopt, 0},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(c.text, pos), c.character) << testing::PrintToString(c.text);
    EXPECT_EQ(pos, c.length) << testing::PrintToString(c.text);
  }
  // These sit on the edges where the encoded length changes: U+007F is the last one-byte character
  // and U+0080 the first of two bytes, U+07FF and U+0800 divide two from three, U+FFFF and U+10000
  // three from four, and U+10FFFF is the highest code point.
  for (const char32_t character : {U'\u007f', U'\u0080', U'\u07ff', U'\u0800', U'\uffff',
                                   U'\U00010000', U'\U0010ffff'}) {
    std::string text;
    AppendUtf8(character, text);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(text, pos), character);
    EXPECT_EQ(pos, text.size());
  }
}

TEST(CodePage, ParsesEncodingNames) {
  for (const Encoding encoding :
       {Encoding::kCp437, Encoding::kCp850, Encoding::kLatin1}) {
    EXPECT_EQ(ParseEncoding(EncodingName(encoding)), encoding);
  }
  // Letter case does not matter, but the length does: below, a name with one character too many or
  // too few is refused, so matching a prefix would not be enough.
  EXPECT_EQ(ParseEncoding("CP850"), Encoding::kCp850);
  EXPECT_EQ(ParseEncoding("Latin1"), Encoding::kLatin1);
  EXPECT_FALSE(ParseEncoding("utf8"));
  EXPECT_FALSE(ParseEncoding("cp4370"));
  EXPECT_FALSE(ParseEncoding("cp43"));
}

}  // namespace
}  // namespace owcodepage
