// The DOCX renderer fed routine calls: the package leaves it while the
// document is decoded, its XML follows the document's content and format,
// and damaged call sequences still give a package that holds all the text.
// The packages are read back with libarchive.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

// Unpacks a zip held in memory into a map from each entry's path to its bytes. The checks in it
// are EXPECTs, so a damaged package is reported and whatever could be read is still returned.
std::map<std::string, std::string> Parts(const std::string& package) {
  std::map<std::string, std::string> parts;
  archive* in = archive_read_new();
  archive_read_support_format_zip(in);
  EXPECT_EQ(archive_read_open_memory(in, package.data(), package.size()), ARCHIVE_OK);
  archive_entry* entry = nullptr;
  while (archive_read_next_header(in, &entry) == ARCHIVE_OK) {
    // Taking a reference creates the entry before any data arrives, so an empty part is still in
    // the map and count() can tell it from an absent one.
    std::string& data = parts[archive_entry_pathname(entry)];
    char buffer[65536];
    la_ssize_t got;
    while ((got = archive_read_data(in, buffer, sizeof buffer)) > 0)
      data.append(buffer, static_cast<std::size_t>(got));
    // The loop ends on 0 at the end of the entry or on a negative value on an error; only the
    // first is a complete part.
    EXPECT_EQ(got, 0) << archive_error_string(in);
  }
  archive_read_free(in);
  return parts;
}

// Renders body text as a whole document and returns its main part. The script needs no opening
// calls and no closing EmitBreak 2, as both are added here; at() throws if the package has no such
// part.
std::string Body(const std::string& script, const RenderOptions& options = {}) {
  return Parts(Render(Format::kDocx, InBody(script) + "EmitBreak 2\n", options))
      .at("word/document.xml");
}

// What lies between <w:body> and the section.
std::string Paragraphs(const std::string& document) {
  // 9 is the length of "<w:body>" and its newline, so the result begins at the first paragraph.
  const std::size_t start = document.find("<w:body>\n") + 9;
  return document.substr(start, document.find("<w:sectPr>") - start);
}

// Only the batches in flight, a few per deflate thread, wait for the end.
TEST(DocxRenderer, ThePackageLeavesTheRendererAsTheDocumentIsDecoded) {
  // One script of 4000 paragraphs is played 25 times, giving 100000 paragraphs without building a
  // script of that size. The numbers in the text start again at 0 on each pass.
  std::string script;
  for (int i = 0; i < 4000; ++i)
    script += "Text paragraph " + std::to_string(i) + " of the body\nEmitBreak 1\n";
  std::ostringstream out;
  const auto renderer = MakeRenderer(Format::kDocx, {}, out);
  // The opening calls and the empty blocks are played once, ahead of the repeated text, so that
  // all passes land in the same body.
  Play(InBody(""), renderer->sink());
  for (int i = 0; i < 25; ++i) Play(script, renderer->sink());
  // Taken before the closing break and Finish(), so it counts only what the renderer passed on
  // while it was still being fed. A renderer that held the package back to the end would fail the
  // comparison with half the final size.
  const std::size_t before_end = out.str().size();
  Play("EmitBreak 2\n", renderer->sink());
  renderer->Finish();
  EXPECT_GT(before_end, out.str().size() / 2);
  const std::string document = Parts(out.str()).at("word/document.xml");
  std::size_t paragraphs = 0;
  // The tag is matched with its closing bracket, so "<w:pPr>" is not counted as a paragraph.
  for (std::size_t at = document.find("<w:p>"); at != std::string::npos;
       at = document.find("<w:p>", at + 1)) {
    ++paragraphs;
  }
  EXPECT_EQ(paragraphs, 25u * 4000);
  // The last paragraph must stand directly before the section, which shows that the tail of the
  // text was neither lost nor put out of order.
  EXPECT_NE(document.find("<w:p><w:r><w:t>paragraph 3999 of the body</w:t></w:r></w:p>\n"
                          "<w:sectPr>"),
            std::string::npos);
}

TEST(DocxRenderer, ParagraphsCarryTheirFormatAndRuns) {
  struct Case {
    const char* name;
    std::string script;
    std::string paragraphs;
  };
  // A ruler lies between properties 21 and 23. At 144 twips a column its stops are at columns 8
  // (1152) and 16 (2304).
  const std::string stops =
      "EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\nEmitTabStop 1 0 2304\n"
      "EmitProperty 23 0 0 0\n";
  // Each case gives the exact XML between the body's start and its section, so an extra or missing
  // property fails too. Line spacing is in 240ths of a line: 360 is written as one and a half
  // lines, while 120 would be less than the text needs and is left out as single. In the hanging
  // indent case the EmitBreak 1 followed by EmitSpecialChar 4 is a soft line end, so it gives one
  // <w:br/> and no new paragraph.
  const Case cases[] = {
      {"text escaped, spaces kept where a reader would fold them",
       "Text a<b>&c\nEmitBreak 1\nText  two\nEmitBreak 1\nText x  y\nEmitBreak 1\n",
       "<w:p><w:r><w:t>a&lt;b&gt;&amp;c</w:t></w:r></w:p>\n"
       "<w:p><w:r><w:t xml:space=\"preserve\"> two</w:t></w:r></w:p>\n"
       "<w:p><w:r><w:t xml:space=\"preserve\">x  y</w:t></w:r></w:p>\n"},
      {"attributes, a font and a size, the mark joined to its run; single spacing of "
       "the taller text",
       "EmitProperty 8 2 1 0\nEmitProperty 8 11 1 0\nText a\nEmitSpecialChar 6\nText b\n"
       "EmitProperty 8 2 0 0\nEmitProperty 8 11 0 0\nEmitFont 2\nEmitCharHeight 48\nText "
       "c\n"
       "EmitBreak 1\n",
       "<w:p><w:r><w:rPr><w:b/><w:strike/></w:rPr><w:t>a\xC2\xA0"
       "b</w:t></w:r><w:r><w:rPr>"
       "<w:rFonts w:ascii=\"Liberation Mono\" w:hAnsi=\"Liberation Mono\"/><w:sz "
       "w:val=\"48\"/>"
       "<w:szCs w:val=\"48\"/></w:rPr><w:t>c</w:t></w:r></w:p>\n"},
      {"tabs against the ruler, a soft line end in its run, a hanging indent",
       stops + "Text a\nEmitSpecialChar 1\nText b\nEmitProperty 13 720 0 0\nEmitBreak 1\n"
               "EmitSpecialChar 4\nEmitProperty 13 0 0 0\nText c\nEmitBreak 1\n",
       "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"1152\"/><w:tab w:val=\"left\" "
       "w:pos=\"2304\"/></w:tabs><w:ind w:left=\"720\" w:hanging=\"720\"/></w:pPr>"
       "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>\n"},
      {"centred, one and a half lines",
       "EmitLineSpacing 3 360 0 0\nEmitProperty 12 3 0 0\nText t\nEmitBreak 1\n",
       "<w:p><w:pPr><w:spacing w:line=\"360\" w:lineRule=\"auto\"/><w:jc "
       "w:val=\"center\"/>"
       "</w:pPr><w:r><w:t>t</w:t></w:r></w:p>\n"},
      {"a spacing below the text's own is single, an empty paragraph keeps its format",
       "EmitLineSpacing 3 120 0 0\nText t\nEmitBreak 1\nEmitBreak 1\n" + stops +
           "EmitBreak 1\n",
       "<w:p><w:r><w:t>t</w:t></w:r></w:p>\n<w:p></w:p>\n"
       "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"1152\"/><w:tab w:val=\"left\" "
       "w:pos=\"2304\"/></w:tabs></w:pPr></w:p>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Paragraphs(Body(c.script)), c.paragraphs) << c.name;
  }
}

// Text before the first region becomes the header, and that region, being empty, gives no footer
// part. A second region opened after body text has begun can no longer be a block of its own, so
// its text continues the body instead of being lost.
TEST(DocxRenderer, AHeaderAfterTheBodyGoesIntoTheBody) {
  const std::string script = std::string(kAnnouncements) + "Text head\nEmitBreak 1\n" +
                             std::string(kEmptyBlocks) +
                             "Text body\nEmitBreak 1\nBeginRegion 2685009920 1024 0\n"
                             "Text late footer\nEmitBreak 1\nEmitBreak 2\n";
  const auto parts = Parts(Render(Format::kDocx, script));
  EXPECT_EQ(parts.count("word/footer1.xml"), 0u);
  EXPECT_NE(parts.at("word/header1.xml").find("<w:t>head</w:t>"), std::string::npos);
  const std::string body = Paragraphs(parts.at("word/document.xml"));
  EXPECT_EQ(body,
            "<w:p><w:r><w:t>body</w:t></w:r></w:p>\n"
            "<w:p><w:r><w:t>late footer</w:t></w:r></w:p>\n");
  // The late region must not cost the document the header it already had: the section still refers
  // to it.
  EXPECT_NE(parts.at("word/document.xml").find("<w:headerReference"), std::string::npos);
}

TEST(DocxRenderer, AnIndentIsHeldToThePageAndWideTabbedLinesReachIntoTheMargin) {
  // The narrower A4 page shows that the limit follows the chosen page. The script asks for 1440000
  // twips, and the result is 9026 - 144 = 8882.
  RenderOptions a4;
  a4.page = kA4Page;
  // A4: 11906 - 2 * 1440 = 9026 twips of text; the indent at most a column less.
  const std::string indented = Paragraphs(
      Body("Text a\nEmitProperty 13 1440000 0 0\nEmitBreak 1\nEmitSpecialChar 4\nText b\n"
           "EmitBreak 1\n",
           a4));
  EXPECT_NE(indented.find("<w:ind w:left=\"8882\" w:hanging=\"8882\"/>"),
            std::string::npos)
      << indented;
  // A line reaching column 70 (with a column to spare: 71 * 144 = 10224
  // twips) on letter's 9360 twips of text.
  const std::string wide = Paragraphs(
      Body("EmitProperty 21 0 0 0\nEmitTabStop 1 0 8928\nEmitProperty 23 0 0 0\nText a\n"
           "EmitSpecialChar 1\nText abcdefgh\nEmitBreak 1\n"));
  // The stop at 8928 twips is column 62, and eight characters take the line to column 70. 10224 -
  // 9360 = 864 twips are missing, and the negative right indent lends them from the margin, so
  // that the line need not wrap.
  EXPECT_NE(wide.find("<w:ind w:right=\"-864\"/>"), std::string::npos) << wide;
  // The same reach counted in characters, not bytes (each mark is two), and
  // on a ruler out of order, whose first stop beyond the column is taken.
  const std::string ruler_then_a = "EmitProperty 21 0 0 0\nEmitTabStop 1 0 8928\n";
  // Eight marks after the tab reach column 70 just as eight letters do. Counted as 16 bytes they
  // would reach column 78 and give a larger indent than 864.
  const std::string marks = Paragraphs(
      Body(ruler_then_a + "EmitProperty 23 0 0 0\nText a\nEmitSpecialChar 1\n" + [] {
        std::string eight;
        for (int i = 0; i < 8; ++i) eight += "EmitSpecialChar 6\n";
        return eight;
      }() + "EmitBreak 1\n"));
  EXPECT_NE(marks.find("<w:ind w:right=\"-864\"/>"), std::string::npos) << marks;
  // From column 1 the tab takes the stop at column 62, listed first, and not the nearer one at
  // column 8. With the nearer stop the line would end at column 16 and need no indent.
  const std::string unordered = Paragraphs(
      Body(ruler_then_a + "EmitTabStop 1 0 1152\nEmitProperty 23 0 0 0\nText a\n"
                          "EmitSpecialChar 1\nText abcdefgh\nEmitBreak 1\n"));
  EXPECT_NE(unordered.find("<w:ind w:right=\"-864\"/>"), std::string::npos) << unordered;
  // On an ordered ruler a tab passes the stops its text has gone beyond,
  // and a soft line end's line starts looking from the first stop again.
  const std::string ordered =
      "EmitProperty 21 0 0 0\nEmitTabStop 1 0 1152\n"
      "EmitTabStop 1 0 2304\nEmitTabStop 1 0 8928\n"
      "EmitProperty 23 0 0 0\n";
  // The text is 17 characters long, so it has passed the stops at columns 8 and 16. The tab goes
  // to column 62, and the eight letters again end at column 70.
  const std::string past = Paragraphs(
      Body(ordered +
           "Text abcdefghijklmnopq\nEmitSpecialChar 1\nText abcdefgh\nEmitBreak 1\n"));
  EXPECT_NE(past.find("<w:ind w:right=\"-864\"/>"), std::string::npos) << past;
  // The first line's two tabs use up the stops at columns 8 and 16. On the second line the tab
  // must go to column 8 again, ending the text at column 16; if the search went on from the third
  // stop, the line would reach column 70 and get an indent.
  const std::string lines =
      Paragraphs(Body(ordered + "Text a\nEmitSpecialChar 1\nEmitSpecialChar 1\n"
                                "EmitSpecialChar 4\nText a\nEmitSpecialChar 1\n"
                                "Text abcdefgh\nEmitBreak 1\n"));
  EXPECT_EQ(lines.find("<w:ind"), std::string::npos) << lines;
}

// Two spaces together anywhere in a w:t of any length keep its spaces;
// single ones do not; a markup character anywhere is replaced.
TEST(DocxRenderer, TextOfEveryLengthKeepsItsSpacesAndIsEscaped) {
  // The markup character is tried at each position of each length up to 20, so a character missed
  // at the start, at the end or in between shows up with the text that caused it.
  for (std::size_t size = 1; size <= 20; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      std::string text(size, 'a');
      text[at] = '<';
      std::string escaped = text;
      escaped.replace(at, 1, "&lt;");
      EXPECT_EQ(Paragraphs(Body("Text " + text + "\nEmitBreak 1\n")),
                "<w:p><w:r><w:t>" + escaped + "</w:t></w:r></w:p>\n")
          << text;
    }
  }
  for (std::size_t size = 4; size <= 20; ++size) {
    // The pair of spaces stays clear of both ends, since a leading space alone already asks for
    // the attribute, as the " two" case above shows. The shortest text is "a  a".
    for (std::size_t at = 1; at + 2 < size; ++at) {
      std::string text(size, 'a');
      text[at] = text[at + 1] = ' ';
      EXPECT_EQ(Paragraphs(Body("Text " + text + "\nEmitBreak 1\n")),
                "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>\n")
          << text;
    }
    std::string spaced(size, 'a');
    // Single spaces go to the odd positions but never to the last one: five characters give "a a
    // a" and four give "a aa". No two spaces meet and none is at an edge, so the attribute must be
    // absent.
    for (std::size_t at = 1; at + 1 < size; at += 2) spaced[at] = ' ';
    EXPECT_EQ(Paragraphs(Body("Text " + spaced + "\nEmitBreak 1\n")),
              "<w:p><w:r><w:t>" + spaced + "</w:t></w:r></w:p>\n")
        << spaced;
  }
}

}  // namespace
}  // namespace owrender::testing
