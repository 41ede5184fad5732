/*
 * Checks the HTML renderer by playing scripts of routine calls and searching the text it returns.
 * Paragraph content and format are tested on fragments, where a paragraph's style stands on its
 * own tag; further tests look at the page's shared style sheet and at the order and styles of
 * header, body and footer. The comparisons are made on the text itself, so the order of the style
 * properties matters as well as their values.
 */
#include <gtest/gtest.h>

#include <string>

#include "render_test_util.h"

namespace owrender::testing {
namespace {

// Options for output without the surrounding page, where the styles are written inline and can be
// matched beside the text they apply to.
RenderOptions Fragment() {
  RenderOptions options;
  options.html_fragment = true;
  return options;
}

// A fragment's paragraph, left-aligned or centred, before what else varies
// from paragraph to paragraph: it reverts the page's rules, and inherits the
// rest from the document element.
constexpr const char* kLeft = "<p style=\"all:revert;margin:0";
// Like kLeft it ends inside the open style attribute: a case goes on with a semicolon and more
// properties, or closes the tag with a quote and a bracket.
constexpr const char* kCentre = "<p style=\"all:revert;margin:0;text-align:center";
// A first paragraph in the document's line height, so that the one after it
// shows its own.
constexpr const char* kFirst = "Text first\nEmitBreak 1\n";

// One script and the piece of HTML it must produce; the name is printed when that piece is not
// found.
struct HtmlCase {
  const char* name;
  std::string script;     // played after the opening announcements
  std::string paragraph;  // expected somewhere in the output
};

TEST(HtmlRenderer, WritesParagraphContentAndFormat) {
  // A std::string, so that the cases can join it to literals with +, which two character pointers
  // would not allow.
  const std::string p = kLeft;
  // The numbers follow from a few units. A column is 144 twips: stops at 288 and 1152 are columns
  // 2 and 8, so a tab after "abc" fills five spaces up to column 8, and later tabs, with no stop
  // left, take one each. An indent of 720 is 5ch; with a last stop at 576, column 4, it is cut to
  // 5ch, and without stops to 256ch. Line spacing is in twips, so 360 is 18pt, and character
  // height in half points, so 30 is 15pt.
  const HtmlCase cases[] = {
      {"text is escaped", "Text a<b>&\"c\"\nEmitBreak 1\n",
       p + "\">a&lt;b&gt;&amp;\"c\"</p>"},
      {"short runs are escaped far from the paragraph's end and near it",
       "Text x<\nEmitProperty 8 2 1 0\nText 0123456789abcde>\nEmitProperty 8 2 0 0\n"
       "Text 0123456789abcdef\nEmitProperty 8 2 1 0\nText y&\nEmitBreak 1\n",
       p + "\">x&lt;<b>0123456789abcde&gt;</b>0123456789abcdef<b>y&amp;</b></p>"},
      {"an element stays open while the runs have its attribute",
       "EmitProperty 8 10 1 0\nText a\nEmitProperty 8 2 1 0\nText b\nEmitProperty 8 2 1 "
       "0\nEmitProperty 8 4 0 0\nText c\nEmitProperty 8 10 0 0\nEmitProperty 8 11 1 0\n"
       "Text d\nEmitBreak 1\n",
       p + "\"><i>a<b>bc</b></i><b><s>d</s></b></p>"},
      {"... across tabs and soft line ends, and the paragraph's end closes it",
       "EmitProperty 8 2 1 0\nText a\nEmitSpecialChar 1\nText b\nEmitProperty 8 10 1 0\n"
       "Text c\nEmitBreak 1\nEmitSpecialChar 4\nText d\nEmitProperty 8 2 0 0\nText e\n"
       "EmitBreak 1\nText f\nEmitBreak 1\n",
       p + "\"><b>a b<i>c<br>d</i></b><i>e</i></p>\n" + p + "\"><i>f</i></p>"},
      {"a mark goes with the text of its style around it, else in its own",
       "Text a\nEmitSpecialChar 6\nText b\nEmitProperty 8 2 1 0\nEmitSpecialChar 6\n"
       "EmitProperty 8 2 0 0\nText c\nEmitSpecialChar 6\nEmitBreak 1\n",
       p + "\">a\u00a0b<b>\u00a0</b>c\u00a0</p>"},
      {"soft line end and empty paragraph",
       "Text a\nEmitBreak 1\nEmitSpecialChar 4\nText b\nEmitBreak 1\nEmitBreak 1\n",
       p + "\">a<br>b</p>\n" + p + "\"><br></p>"},
      {"centred paragraph takes the alignment in force at its end",
       "EmitProperty 12 3 0 0\nText t\nEmitBreak 1\nEmitProperty 12 1 0 0\nText "
       "n\nEmitBreak 1\n",
       kCentre + std::string("\">t</p>\n") + p + "\">n</p>"},
      {"indent reported at a line end makes a hanging indent",
       "Text a\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
       "EmitProperty 13 0 0 0\nText b\nEmitBreak 1\n",
       p + ";padding-left:5ch;text-indent:-5ch\">a<br>b</p>"},
      {"the document's line height is the first paragraph's",
       "EmitLineSpacing 3 360 0 0\nText a\nEmitBreak 1\nText b\nEmitBreak 1\n",
       "line-height:18pt\">\n<section class=\"ow-body\" "
       "style=\"all:revert;display:flex;flex-direction:column\">\n" +
           p + "\">a</p>\n" + p + "\">b</p>"},
      {"a paragraph's own line height",
       kFirst + std::string("EmitLineSpacing 3 360 0 0\n"
                            "Text a\nEmitBreak 1\n"),
       p + ";line-height:18pt\">a</p>"},
      {"tabs are spaces to the next stop beyond the column, else one column",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 288\nEmitTabStop 1 0 1152\n"
       "EmitProperty 23 0 0 0\nText abc\nEmitSpecialChar 1\nText d\nEmitSpecialChar 1\n"
       "EmitSpecialChar 1\nEmitBreak 1\n",
       p + "\">abc     d  </p>"},
      {"other font and height, and a line as tall as the text",
       "EmitFont 2\nEmitCharHeight 30\nText x\nEmitBreak 1\n",
       p + ";line-height:15pt\"><span data-font=\"2\" "
           "style=\"font-size:15pt\">x</span></p>"},
      {"a line spacing below the text's height is raised to it",
       kFirst + std::string("EmitLineSpacing 3 120 0 0\nText a\nEmitBreak 1\n"),
       p + "\">a</p>"},
      {"... to the height of the paragraph's tallest text",
       kFirst + std::string("Text a\nEmitCharHeight 30\nText b\nEmitBreak 1\n"),
       p + ";line-height:15pt\">a<span style=\"font-size:15pt\">b</span></p>"},
      {"... and of an empty paragraph to the document's",
       kFirst + std::string("EmitLineSpacing 3 60 0 0\nEmitBreak 1\n"),
       p + "\"><br></p>"},
      {"an indent beyond the ruler stops at the column past its last stop",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 576\nEmitProperty 23 0 0 0\nText a\n"
       "EmitProperty 13 60624 0 0\nEmitBreak 1\nEmitSpecialChar 4\nEmitProperty 13 0 0 "
       "0\n"
       "Text b\nEmitBreak 1\n",
       p + ";padding-left:5ch;text-indent:-5ch\">a<br>b"},
      {"... and without stops at the widest a ruler holds",
       "Text a\nEmitProperty 13 60624 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
       "EmitProperty 13 0 0 0\nText b\nEmitBreak 1\n",
       p + ";padding-left:256ch;text-indent:-256ch\">a<br>b"},
  };
  for (const HtmlCase& c : cases) {
    // InBody puts the opening calls and the empty blocks first, so the script's text is body text
    // from its first character; the closing EmitBreak 2 ends the document.
    const std::string html =
        Render(Format::kHtml, InBody(c.script) + "EmitBreak 2\n", Fragment());
    // A search and not a comparison of the whole output: the case answers only for its own piece,
    // and the article and section around it can change without touching the table, save where a
    // case includes them.
    EXPECT_NE(html.find(c.paragraph), std::string::npos) << c.name << "\n" << html;
  }
}

// On the page, the style sheet says once what every paragraph shares.
TEST(HtmlRenderer, PageParagraphsShareTheirRuleInTheStyleSheet) {
  // One plain and one centred paragraph: the second differs from the shared rule in its alignment
  // alone.
  const std::string page =
      Render(Format::kHtml, InBody("Text a\nEmitBreak 1\nEmitProperty 12 3 0 0\nText "
                                   "b\nEmitBreak 1\nEmitBreak 2\n"));
  EXPECT_NE(page.find("<style>\n"), std::string::npos);
  EXPECT_NE(page.find(".ow-document p{margin:0;white-space:pre-wrap}\n"),
            std::string::npos);
  // The plain paragraph carries no style attribute at all, and the centred one only its
  // difference. On a fragment both would repeat the longer inline style.
  EXPECT_NE(page.find("<p>a</p>\n<p style=\"text-align:center\">b</p>\n"),
            std::string::npos)
      << page;
}

TEST(HtmlRenderer, PageHasBlocksInReadingOrderAndFragmentOnlyTheDocument) {
  // H comes before the region and becomes the header, F inside it the footer, and B after it the
  // body. The zero region kind and the omitted end arguments are filled in by Play.
  const std::string script = std::string(kAnnouncements) +
                             "Text H\nBeginRegion 0 1024 0\nText F\nEndRegion\nText B\n"
                             "EmitBreak 1\nEmitBreak 2\n";
  const std::string page = Render(Format::kHtml, script);
  // rfind with position 0 can match only at the very start, so this asks whether the page begins
  // with the text, without searching the rest.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">", 0),
            0u);
  // The script gives the footer before the body, but the page must show it after the body; the
  // positions compared below catch output written in the order of the calls.
  const auto header = page.find("<header class=\"ow-header\"");
  const auto body = page.find("<section class=\"ow-body\">");
  const auto footer = page.find("<footer class=\"ow-footer\"");
  ASSERT_NE(header, std::string::npos);
  EXPECT_LT(header, body);
  EXPECT_LT(body, footer);
  // The opening calls set a character height of 24 half points, which is 12pt.
  EXPECT_NE(page.find("font-size:12pt"), std::string::npos);
  // 16 is the length of the two closing tags with their newlines, so nothing may follow them.
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");

  // The header's and footer's rules are their own, so a fragment keeps them,
  // after taking back the page's; so does the document element, which gives
  // every paragraph what all share.
  const std::string with_blocks = Render(Format::kHtml, script, Fragment());
  // Checked at the very start, as a fragment has no doctype or head before its article. The text
  // up to the font family is compared as one run, so the revert must come first: placed after the
  // other properties, it would undo them.
  EXPECT_EQ(
      with_blocks.rfind(
          "<article class=\"ow-document\" style=\"all:revert;display:flex;"
          "flex-direction:column;white-space:pre-wrap;text-indent:0;text-align:start;"
          "font-family:",
          0),
      0u)
      << with_blocks;
  // The header's line is below it and the footer's above, each with its spacing on the side facing
  // the body.
  EXPECT_NE(
      with_blocks.find(
          "<header class=\"ow-header\" style=\"all:revert;"
          "display:flex;flex-direction:column;color:#333;border-bottom:1px solid #999;"
          "padding-bottom:.5em;margin-bottom:1em\">"),
      std::string::npos);
  EXPECT_NE(with_blocks.find("<section class=\"ow-body\" "
                             "style=\"all:revert;display:flex;flex-direction:column\">"),
            std::string::npos);
  EXPECT_NE(with_blocks.find("<footer class=\"ow-footer\" style=\"all:revert;"
                             "display:flex;flex-direction:column;color:#333;border-top:"
                             "1px solid #999;padding-top:.5em;"
                             "margin-top:1em\">"),
            std::string::npos);
  // A page has no foreign rules to take back, so the revert would be dead weight there. The header
  // has no rule in the style sheet either; its look is written on the element.
  EXPECT_EQ(page.find("all:revert"), std::string::npos);
  EXPECT_EQ(page.find(".ow-header"), std::string::npos);

  RenderOptions options = Fragment();
  // The script still has a header and a footer, so their absence below comes from the option and
  // not from missing content.
  options.header_footer = false;
  const std::string fragment = Render(Format::kHtml, script, options);
  EXPECT_EQ(fragment.rfind("<article class=\"ow-document\"", 0), 0u);
  EXPECT_EQ(fragment.find("<header"), std::string::npos);
  EXPECT_EQ(fragment.find("<footer"), std::string::npos);
  // 11 is the length of the closing article tag and its newline; a fragment must end there,
  // without the page's closing tags.
  EXPECT_EQ(fragment.substr(fragment.size() - 11), "</article>\n");
}

}  // namespace
}  // namespace owrender::testing
