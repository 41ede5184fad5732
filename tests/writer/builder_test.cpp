/*
 * Checks the bytes that DocumentBuilder produces against files laid out by hand. Layout puts
 * ruler, header, footer and body at offsets 0, 512, 1024 and 1536; the ConstructBytes cases write
 * one kind of construct each into the body and compare the whole file. The other tests cover
 * spacing codes, block limits, deliberate damage through overrides, and values that must be
 * refused with Error. Several go on using a builder after a refused call, so a throw must leave
 * its contents as they were.
 */
#include "owwrite/builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "owformat/detection.h"

namespace owwrite {
namespace {

using namespace std::string_literals;

// The file layout written out by hand: ruler, header, footer, body, each
// block end, 0x00 padding.
std::string Layout(std::string ruler, const std::string& header,
                   const std::string& footer, const std::string& body) {
  std::string file = std::move(ruler);
  // Growing to 512 puts the header at its fixed offset. resize would also cut off anything longer,
  // so a header or footer passed in may have at most 511 bytes beside its end byte.
  file.resize(512, '\0');
  file += header + "\xDE";
  file.resize(1024, '\0');
  file += footer + "\xDE";
  file.resize(1536, '\0');
  file += body + "\xDE";
  // Rounds up to a whole block: the body "abc" and its end make 1540 bytes, and (1540 + 511) / 512
  // * 512 gives 2048. A size that is already a multiple of 512 stays as it is.
  file.resize((file.size() + 511) / 512 * 512, '\0');
  return file;
}

// The write function gets a fresh builder; body is the expected token bytes without the final
// block end, which Layout adds.
struct ConstructCase {
  const char* name;
  std::function<void(DocumentBuilder&)> write;
  std::string body;
};

class ConstructBytes : public testing::TestWithParam<ConstructCase> {};

TEST_P(ConstructBytes, BodyHoldsExactlyTheTokenBytes) {
  DocumentBuilder doc;
  GetParam().write(doc);
  // With no ruler set, the builder writes code 1 (240 twips) and the ruler end 0x11. Comparing the
  // whole file also shows that a body token leaves the other blocks alone.
  EXPECT_EQ(doc.Build(), Layout("1\x11", "", "", GetParam().body));
}

// The s suffix keeps NUL bytes that a plain literal would stop at. Some expected strings are split
// because a hex escape swallows the hex digits after it: \x01A would be the single byte 0x1A. Font
// n is written as 0x9F and 0x31 + n, so kMaxFont, 206, gives 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Builder, ConstructBytes,
    testing::Values(
        ConstructCase{"Printable", [](auto& d) { d.Text(" Az~"); }, " Az~"},
        ConstructCase{"NonPrintableGoLiteral", [](auto& d) { d.Text("\t\xE9\x7F\xDE"s); },
                      "\x01\t\x01\xE9\x01\x7F\x01\xDE"},
        ConstructCase{"NulGoesLiteral", [](auto& d) { d.Text("a\0b"s); }, "a\x01\0b"s},
        ConstructCase{"Literal", [](auto& d) { d.Literal('A').Literal(0x11); },
                      "\x01"
                      "A\x01\x11"},
        ConstructCase{"SpecialChar", [](auto& d) { d.SpecialChar(); }, "\xF0"},
        ConstructCase{"Tabs", [](auto& d) { d.Tab().IndentTab().PlainTab(); },
                      "\x10\x1A\x1E"},
        ConstructCase{"Breaks", [](auto& d) { d.ParagraphEnd().LineEnd().SoftLineEnd(); },
                      "\x11\x7F\xC1"},
        ConstructCase{"Center", [](auto& d) { d.Center(); }, "\x04"},
        ConstructCase{"Attributes",
                      [](auto& d) {
                        d.Toggle(Attribute::kBold).Toggle(Attribute::kUnderline);
                        d.Toggle(Attribute::kItalic).Toggle(Attribute::kStrike);
                      },
                      "\x13\xFE\x19\x18"},
        ConstructCase{"Fonts", [](auto& d) { d.Font(0).Font(1).Font(kMaxFont); },
                      "\x9F\x31\x9F\x32\x9F\xFF"},
        ConstructCase{"RulerWithStops",
                      [](auto& d) {
                        // Column 0 holds the spacing code 2, dots fill columns 1, 3 and 4, and
                        // 0x10 marks the stops at 2 and 5. With no width given, the ruler ends
                        // right after its last stop.
                        d.ChangeRuler({.spacing = 480, .stops = {2, 5}});
                      },
                      "\xB3"
                      "2.\x10..\x10\x11"},
        ConstructCase{
            "RulerWithWidth",
            [](auto& d) { d.ChangeRuler({.spacing = 60, .stops = {1}, .width = 4}); },
            "\xB3Q\x10..\x11"},
        ConstructCase{"RulerStopAtCodeColumn",
                      [](auto& d) { d.ChangeRuler({.stops = {0}}); }, "\xB3\x10\x11"},
        ConstructCase{"Raw", [](auto& d) { d.Raw("\0\xDE\xFA"s); }, "\0\xDE\xFA"s}),
    [](const auto& test) { return test.param.name; });

TEST(Builder, SpacingCodes) {
  const std::pair<uint16_t, char> codes[] = {{60, 'Q'},  {120, 'H'}, {240, '1'},
                                             {360, 'W'}, {480, '2'}, {720, '3'}};
  for (const auto& [twips, code] : codes) {
    DocumentBuilder doc;
    doc.SetInitialRuler({.spacing = twips});
    EXPECT_EQ(doc.Build()[0], code) << twips;
  }
}

// The message lists the spacings that have a code, from the format's table.
TEST(Builder, UnknownSpacingNamesTheKnownOnes) {
  DocumentBuilder doc;
  try {
    doc.SetInitialRuler({.spacing = 100});
    // Reached only when nothing was thrown; without it an accepted spacing would pass the test.
    ADD_FAILURE() << "spacing 100 accepted";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "line spacing 100 is not one of 60, 120, 240, 360, 480, 720 twips");
  }
}

TEST(Builder, LaysOutRulerHeaderFooterAndBodyInTheirBlocks) {
  DocumentBuilder doc;
  // Width 5 gives columns 0 to 4: the code W, two dots, the stop at column 3 and one more dot,
  // then the ruler end.
  doc.SetInitialRuler({.spacing = 360, .stops = {3}, .width = 5});
  // Footer before header: the place in the file must not depend on the order of writing.
  doc.In(Section::kFooter).Text("F").ParagraphEnd();
  doc.In(Section::kHeader).Text("H").ParagraphEnd();
  doc.In(Section::kBody).Text("B");
  EXPECT_EQ(doc.Build(), Layout("W..\x10.\x11", "H\x11", "F\x11", "B"));

  DocumentBuilder empty;
  EXPECT_EQ(empty.Build(), Layout("1\x11", "", "", ""));
  EXPECT_EQ(empty.Build().size(), 2048u);
}

TEST(Builder, BodyRunsAcrossBlocksAndIsPaddedToAWholeBlock) {
  DocumentBuilder doc;
  const std::string text(700, 'x');
  doc.Text(text);
  const std::string file = doc.Build();
  // 1536 + 700 + 1 end byte is 2237, padded to 2560. The text crosses offset 2048 with nothing
  // inserted there.
  EXPECT_EQ(file.size(), 2560u);
  EXPECT_EQ(file.substr(1536, 701), text + "\xDE");
}

TEST(Builder, OverridesMakeDamagedFiles) {
  DocumentBuilder doc;
  doc.Text("abc").OmitEnd(Section::kBody).OmitEnd(Section::kHeader);
  std::string expected = Layout("1\x11", "", "", "abc");
  expected.erase(1539, 1);      // no final block end
  expected.resize(2048, '\0');  // still padded to the block
  expected[512] = '\0';         // no header block end
  EXPECT_EQ(doc.Build(), expected);

  // The second patch starts two bytes past the 2048-byte file, so zeros fill the gap. The cut
  // applies after the patches: 0x41 at 2050 stays, 0x42 at 2051 goes. This is the second Build on
  // one builder, so the first must not use up its contents.
  doc.Overwrite(700, "\xDE").Overwrite(2050, "\x41\x42").CutAt(2051);
  expected[700] = '\xDE';
  expected += "\0\0\x41"s;
  EXPECT_EQ(doc.Build(), expected);
}

TEST(Builder, HeaderAndFooterMustFitTheirBlockWithTheirEnd) {
  for (const Section section : {Section::kHeader, Section::kFooter}) {
    DocumentBuilder doc;
    doc.In(section).Raw(std::string(509, 'a'));
    doc.Text("b");  // 510 bytes and the block end: full
    try {
      doc.Text("c");
      FAIL() << "no overflow error";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(SectionName(section)), std::string::npos)
          << error.what();
    }
    EXPECT_THROW(doc.Literal('x'), Error);  // a two-byte token is not split
    // Neither refused call left anything behind, not even the first byte of the two-byte literal.
    EXPECT_EQ(doc.size(section), 510u);
    // The decoder finds both blocks closed where they stand.
    const std::string full = doc.Build();
    const owformat::SectionEnds ends = owformat::FindSectionEnds(
        std::span(reinterpret_cast<const uint8_t*>(full.data()), full.size()),
        full.size());
    EXPECT_EQ(ends.header, owformat::SectionEnd::kBlockEnd);
    EXPECT_EQ(ends.footer, owformat::SectionEnd::kBlockEnd);

    // Dropping the end raises the limit from 510 to 512 bytes, so c and d now fit and e does not.
    doc.OmitEnd(section).Text("cd");  // without its end the block has 512
    EXPECT_THROW(doc.Text("e"), Error);
    EXPECT_EQ(doc.Build().substr(512 * (section == Section::kHeader ? 1 : 2), 512),
              std::string(509, 'a') + "bcd");
  }
  DocumentBuilder doc;
  EXPECT_NO_THROW(doc.Text(std::string(4000, 'a')));  // the body has no limit
}

TEST(Builder, RejectsValuesTheDecoderWouldMisread) {
  // Stops must rise strictly, which rules out 8,8 and 9,8. A width of 8 covers columns 0 to 7, so
  // a stop at 8 would lie outside the ruler.
  const Ruler bad_rulers[] = {
      {.spacing = 100},
      {.stops = {256}},  // a stop column is kept in one byte
      {.stops = {8, 8}},
      {.stops = {9, 8}},
      {.spacing = 480, .stops = {0}},  // stop 0 would replace the code byte
      {.stops = {8}, .width = 8},
      {.width = 512},  // would not fit block 0
  };
  for (const Ruler& ruler : bad_rulers) {
    DocumentBuilder doc;
    EXPECT_THROW(doc.SetInitialRuler(ruler), Error);
    EXPECT_THROW(doc.ChangeRuler(ruler), Error);
    // A refused ruler changes nothing: the default ruler and the empty body remain.
    EXPECT_EQ(doc.Build(), Layout("1\x11", "", "", ""));
  }
  Ruler many;
  // Columns 1 to 252 each fit in a byte, so the column rule is not what refuses this ruler. With
  // the last stop removed, 251 stops are accepted.
  for (uint16_t column = 1; column <= 252; ++column) many.stops.push_back(column);
  DocumentBuilder doc;
  EXPECT_THROW(doc.ChangeRuler(many), Error);
  many.stops.pop_back();
  EXPECT_NO_THROW(doc.ChangeRuler(many));
  // 511 columns and the ruler end fill the 512 bytes of block 0 exactly.
  EXPECT_NO_THROW(doc.SetInitialRuler({.width = 511}));
  // Font 207 would need the byte 0x31 + 207 = 256, one more than a byte can hold.
  EXPECT_THROW(doc.Font(kMaxFont + 1), Error);
}

}  // namespace
}  // namespace owwrite
