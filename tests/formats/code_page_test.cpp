/*
 * Checks the mapping from single document codes to Unicode characters and the names of the
 * encodings. A table pairs an encoding and a code with the expected UTF-8, a sweep covers the two
 * DOS code pages, and a round trip ties EncodingName to ParseEncoding.
 */
#include "owrender/code_page.h"

#include <gtest/gtest.h>

namespace owrender {
namespace {

struct CodeCase {
  Encoding encoding;
  uint32_t code;
  const char* utf8;  // "" when the code is dropped
};

TEST(CodePage, MapsCodesByEncodingAndControlPolicy) {
  // Codes whose meaning differs between encodings are the telling ones: 0x9B is a cent sign in
  // CP437 but an o with a stroke in CP850, so swapped tables would fail here.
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
    // A dropped code appends nothing, so out stays empty and matches the "" in the table.
    if (character != kNoCharacter) AppendUtf8(character, out);
    EXPECT_EQ(out, c.utf8) << EncodingName(c.encoding) << " code " << c.code;
  }
}

TEST(CodePage, EveryByteOfTheCodePagesHasAGlyph) {
  for (const Encoding encoding : {Encoding::kCp437, Encoding::kCp850}) {
    // Starts at 1 because code 0 is dropped, as the table above expects.
    for (uint32_t code = 1; code <= 0xFF; ++code) {
      EXPECT_NE(CharacterFor(encoding, code), kNoCharacter) << code;
    }
  }
}

TEST(CodePage, ParsesEncodingNames) {
  for (const Encoding encoding :
       {Encoding::kCp437, Encoding::kCp850, Encoding::kLatin1}) {
    EXPECT_EQ(ParseEncoding(EncodingName(encoding)), encoding);
  }
  EXPECT_FALSE(ParseEncoding("utf8"));
}

}  // namespace
}  // namespace owrender
