/*
 * Checks ParseMarkup from two sides. For valid markup, each EquivalenceCase pairs a source text
 * with the DocumentBuilder calls it stands for, and both must give the same bytes; the byte values
 * themselves are not spelled out here, so these cases rely on the builder being right. For invalid
 * markup, each ErrorCase gives the line, column and part of the message expected. A result carries
 * either a document or an error, and the tests check ok() before they use the one or the other.
 */
#include "owwrite/markup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "owwrite/builder.h"

namespace owwrite {
namespace {

using namespace std::string_literals;

// The write function makes, on a fresh builder, the calls that the markup should amount to.
struct EquivalenceCase {
  const char* name;
  std::string markup;
  std::function<void(DocumentBuilder&)> write;
};

class MarkupMatchesBuilder : public testing::TestWithParam<EquivalenceCase> {};

TEST_P(MarkupMatchesBuilder, SameBytes) {
  const MarkupResult result = ParseMarkup(GetParam().markup);
  // ASSERT stops here on a parse error, so the reason is shown instead of a long byte difference.
  ASSERT_TRUE(result.ok()) << result.error->ToString();
  DocumentBuilder doc;
  GetParam().write(doc);
  EXPECT_EQ(result.document, doc.Build());
}

INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupMatchesBuilder,
    testing::Values(
        EquivalenceCase{"Empty", "", [](auto&) {}},
        EquivalenceCase{"LinesAreParagraphs", "One\n\nTwo\r\nThree",
                        [](auto& d) {
                          // An empty line gives a paragraph end of its own, CR LF counts as one
                          // line break, and the last line gets its paragraph end even without a
                          // newline.
                          d.Text("One").ParagraphEnd().ParagraphEnd();
                          d.Text("Two").ParagraphEnd().Text("Three").ParagraphEnd();
                        }},
        EquivalenceCase{"Tabs", "a\tb{tab}c{indent}d{plaintab}e",
                        [](auto& d) {
                          d.Text("a").Tab().Text("b").Tab().Text("c").IndentTab();
                          d.Text("d").PlainTab().Text("e").ParagraphEnd();
                        }},
        EquivalenceCase{"BreaksEndTheLineThemselves",
                        "a{br}\nb{soft}\nc{p}\nd{br}e{join}",
                        [](auto& d) {
                          // A line that closes with a break command gets no paragraph end on top,
                          // so {p} yields one and not two. {join} leaves the last line without any
                          // end.
                          d.Text("a").LineEnd().Text("b").SoftLineEnd();
                          d.Text("c").ParagraphEnd().Text("d").LineEnd().Text("e");
                        }},
        EquivalenceCase{"Attributes", "{b}B{b} {u}U{u} {i}I{i} {s}S{s}",
                        [](auto& d) {
                          for (const auto [attr, text] :
                               {std::pair{Attribute::kBold, "B"},
                                {Attribute::kUnderline, "U"},
                                {Attribute::kItalic, "I"},
                                {Attribute::kStrike, "S"}}) {
                            // The markup has a space between the groups but none before the first.
                            if (attr != Attribute::kBold) d.Text(" ");
                            d.Toggle(attr).Text(text).Toggle(attr);
                          }
                          d.ParagraphEnd();
                        }},
        EquivalenceCase{"CenterFontSpecial", "{center}{font 3}x{special}{font 0x0A}",
                        [](auto& d) {
                          // Font numbers may be decimal or, with 0x in front, hexadecimal: 0x0A is
                          // font 10.
                          d.Center().Font(3).Text("x").SpecialChar().Font(10);
                          d.ParagraphEnd();
                        }},
        EquivalenceCase{"LiteralsAndEscapes", "{lit 11}{lit de}{{x}.{.}\xC3\xA9\x7F",
                        [](auto& d) {
                          // The argument of {lit} is hex without a prefix, so 11 means 0x11. A
                          // doubled opening brace gives one brace, a lone closing brace stands for
                          // itself, and {.} gives a period. The UTF-8 pair C3 A9 (U+00E9) becomes
                          // 0x82, its cp437 code, written as a literal.
                          d.Literal(0x11).Literal(0xDE).Text("{x}..").Literal(0x82);
                          d.Text("\x7F").ParagraphEnd();
                        }},
        EquivalenceCase{
            "LeadingPeriodNotADirective", "...and so on\n. x",
            [](auto& d) {
              // A period at the start of a line is plain text when another period or a space
              // follows it.
              d.Text("...and so on").ParagraphEnd().Text(". x").ParagraphEnd();
            }},
        EquivalenceCase{"Raw", "{raw 00 fa DE}{join}",
                        [](auto& d) { d.Raw("\0\xFA\xDE"s); }},
        EquivalenceCase{
            "Sections",
            ".initial-ruler spacing=480 stops=8,16 width=40\n"
            ".# comment lines vanish\n"
            ".footer\nPage{special}\n.header\nACME\n.body\nText\n",
            [](auto& d) {
              // Sections may come in any order, here footer before header, and the directive and
              // comment lines add no paragraph end of their own.
              d.SetInitialRuler({.spacing = 480, .stops = {8, 16}, .width = 40});
              d.In(Section::kFooter).Text("Page").SpecialChar().ParagraphEnd();
              d.In(Section::kHeader).Text("ACME").ParagraphEnd();
              d.In(Section::kBody).Text("Text").ParagraphEnd();
            }},
        EquivalenceCase{"BodyRuler", "a\n.ruler spacing=720 width=3\nb\n.ruler stops=0\n",
                        [](auto& d) {
                          d.Text("a").ParagraphEnd();
                          // A ruler directive acts where it stands, between the paragraphs around
                          // it, and a setting left out keeps the default of the Ruler struct.
                          d.ChangeRuler({.spacing = 720, .width = 3});
                          d.Text("b").ParagraphEnd().ChangeRuler({.stops = {0}});
                        }},
        EquivalenceCase{
            "Overrides", "x\n.noend body\n.noend header\n.at 0x2BC DE 41\n.cut 2000\n",
            [](auto& d) {
              d.Text("x").ParagraphEnd().OmitEnd(Section::kBody);
              // 0x2BC is 700, so the offset may be written in hex. The bytes after it are hex
              // without a prefix, as in {raw}.
              d.OmitEnd(Section::kHeader).Overwrite(700, "\xDE\x41").CutAt(2000);
            }}),
    [](const auto& test) { return test.param.name; });

// Line and column count from 1. Only a part of the message is compared, so its wording can change
// around that part.
struct ErrorCase {
  std::string markup;
  std::size_t line;
  std::size_t column;
  std::string message_part;
};

TEST(Markup, ErrorsNameLineColumnAndCause) {
  const std::string full_header = ".header\n" + std::string(510, 'a') + "{join}\n";
  // The column points at the smallest piece at fault: the argument in {font 207}, the closing
  // brace where an argument is missing, the second comma in stops=8,,9 where a number should
  // begin. Errors about a command or ruler as a whole point at its start, as with {join} or
  // spacing=100. The overlong case spells U+00E9 in three bytes where two suffice.
  const ErrorCase cases[] = {
      {"ok\nbad {bold} x", 2, 5, "unknown command '{bold}'"},
      {"x {b", 1, 3, "'{' without '}'"},
      {"{}", 1, 1, "empty command"},
      {"{b x}", 1, 4, "unexpected 'x'"},
      {"{font}", 1, 6, "missing argument"},
      {"{font 207}", 1, 7, "font 207 is above 206"},
      {"{font x}", 1, 7, "font must be a number"},
      {"{lit 1}", 1, 6, "two hex digits"},
      {"{raw}", 1, 5, "expected hex bytes"},
      {"{join} x", 1, 1, "{join} must end its line"},
      {"\n.bogus", 2, 1, "unknown directive '.bogus'"},
      {".noend middle", 1, 8, "expected header, footer or body"},
      {".header now", 1, 9, "unexpected 'now'"},
      {".ruler spacing=100", 1, 1, "line spacing 100"},
      {".ruler stops=8,,9", 1, 16, "stop must be a number"},
      {".ruler tabs=8", 1, 8, "unknown ruler setting 'tabs'"},
      {".initial-ruler\n.initial-ruler", 2, 1, "already set on line 1"},
      {".at 99999999 00", 1, 5, "offset 99999999 is above"},
      {"caf\xE9", 1, 4, "invalid UTF-8 byte 0xE9"},
      {"x\xE2\x82\xAC", 1, 2, "U+20AC is not in code page cp437"},
      {"\xE0\x83\xA9", 1, 1, "invalid UTF-8 byte 0xE0"},  // overlong
      {".encoding utf8", 1, 11, "unknown code page 'utf8'"},
      {full_header + "b", 3, 1, "header does not fit"},  // the character
      {full_header + "{lit 41}", 3, 1, "header does not fit"},
      {".footer\n" + std::string(511, 'a'), 2, 511, "footer does not fit"},
  };
  for (const ErrorCase& c : cases) {
    const MarkupResult result = ParseMarkup(c.markup);
    // ASSERT, because the lines below dereference the error, which a successful parse would not
    // have.
    ASSERT_FALSE(result.ok()) << c.markup;
    EXPECT_EQ(result.error->line, c.line) << result.error->ToString();
    EXPECT_EQ(result.error->column, c.column) << result.error->ToString();
    EXPECT_NE(result.error->message.find(c.message_part), std::string::npos)
        << result.error->ToString();
    // A failed parse returns no partial document, even when earlier lines were valid.
    EXPECT_TRUE(result.document.empty());
  }
}

TEST(Markup, ErrorFormatsAsLineColumnMessage) {
  EXPECT_EQ(ParseMarkup("{zz}").error->ToString(), "1:1: unknown command '{zz}'");
}

}  // namespace
}  // namespace owwrite
