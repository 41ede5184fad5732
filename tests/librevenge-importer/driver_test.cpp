// The document model's paragraphs as librevenge calls: the mapping of every
// construct, played from routine-call scripts through the model into the
// driver and a recording interface.
#include <gtest/gtest.h>

#include <string>

#include "event_script.h"
#include "owmodel/document_model.h"
#include "recording_interface.h"
#include "text_interface_driver.h"

namespace libofficewriter::testing {
namespace {

using owrender::testing::InBody;

// The script is played as routine calls into the model, the model hands its paragraphs to the
// driver, and the driver turns them into calls on the recording interface, whose log comes back as
// one string. The three objects are declared in that order because the driver is given the
// recording and the model is given the driver: destruction runs backwards, so what is referred to
// outlives its user. A script needs no explicit ending, since Finish is called here.
std::string Drive(const std::string& script,
                  const owrender::PageLayout& page = owrender::kLetterPage) {
  RecordingInterface recording;
  TextInterfaceDriver driver(recording, page);
  owmodel::DocumentModel model(driver);
  owrender::testing::Play(script, model);
  // Finish comes before Rethrow so that an exception thrown while the document is being ended is
  // reported too.
  model.Finish();
  // The driver keeps an exception of the interface to itself. Without this call a failure would
  // look like a recording that is merely too short.
  driver.Rethrow();
  return recording.Joined();
}

// Opening line of a left-aligned paragraph with no indent, no tab stops and single spacing.
// Properties stand in alphabetical order of their names here and in the expected strings below, so
// a property added to the driver has to be put at its sorted place.
constexpr const char* kPlainParagraph =
    "openParagraph(fo:line-height: 100.0000%, fo:text-align: left)\n";
// Opening line of a span without attributes. Heights count half points: EmitCharHeight 30 is
// expected as 15pt below, so 12pt is a height of 24.
constexpr const char* kPlainSpan =
    "openSpan(fo:font-size: 12.0000pt, style:font-name: Liberation Mono)\n";

// One construct of the table. The expected text is searched for as a substring, so a case fixes
// only the calls it spells out. What must come directly before or after a call has to be part of
// the string.
struct DriverCase {
  const char* name;
  std::string script;    // played after the opening announcements and empty blocks
  std::string expected;  // somewhere in the calls
};

// Measures are in twentieths of a point, 1440 to the inch. An indent of 720 is 0.5in, and a stop
// at 288 is 0.2in from the margin but 0.1in when counted from an indent of 144. Line spacing is
// divided by the height of the tallest text: 360 is 18pt, which over 12pt gives 150%; 480 is 24pt,
// which over 15pt text gives 160%; 120 would give 50% and is held at 100%.
TEST(TextInterfaceDriver, MapsEveryConstruct) {
  // Letter paper leaves 6.5in between its margins, and a column of 12pt text is 0.1in. The indent
  // of 60624, over 42in, is therefore held at 5.5in, ten columns short of the right edge. A stop
  // at 8928 is 6.2in, so eight more characters reach 7.0in and the margin of -0.6in leaves one
  // column beyond them. The 37 characters of the long line would need far more and get -1.0in, the
  // whole right margin. Names beginning with dots continue the name before them, so the order of
  // the cases matters to a reader.
  const DriverCase cases[] = {
      {"text in a span of the body face at the text's height", "Text ab\nEmitBreak 1\n",
       std::string(kPlainParagraph) + kPlainSpan +
           "insertText(ab)\ncloseSpan\ncloseParagraph\n"},
      {"every attribute at once",
       "EmitProperty 8 2 1 0\nEmitProperty 8 4 1 0\nEmitProperty 8 10 1 0\n"
       "EmitProperty 8 11 1 0\nText x\nEmitBreak 1\n",
       "openSpan(fo:font-size: 12.0000pt, fo:font-style: italic, fo:font-weight: bold, "
       "style:font-name: Liberation Mono, style:text-line-through-type: single, "
       "style:text-underline-type: single)\ninsertText(x)\n"},
      {"an attribute ends its span",
       "Text a\nEmitProperty 8 2 1 0\nText b\nEmitProperty 8 2 0 0\nText c\nEmitBreak "
       "1\n",
       std::string("insertText(a)\ncloseSpan\nopenSpan(fo:font-size: 12.0000pt, "
                   "fo:font-weight: bold, style:font-name: Liberation Mono)\n"
                   "insertText(b)\ncloseSpan\n") +
           kPlainSpan + "insertText(c)\n"},
      {"another font is the fallback face, another height its size",
       "EmitFont 2\nEmitCharHeight 30\nText x\nEmitBreak 1\n",
       "openSpan(fo:font-size: 15.0000pt, style:font-name: Courier New)\n"},
      {"centred", "EmitProperty 12 3 0 0\nText t\nEmitBreak 1\n",
       "openParagraph(fo:line-height: 100.0000%, fo:text-align: center)\n"},
      {"a hanging indent: the first line at the margin, the next at the indent",
       "Text a\nEmitProperty 13 720 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
       "EmitProperty 13 0 0 0\nText b\nEmitBreak 1\n",
       std::string("openParagraph(fo:line-height: 100.0000%, fo:margin-left: 0.5000in, "
                   "fo:text-align: left, fo:text-indent: -0.5000in)\n") +
           kPlainSpan + "insertText(a)\ninsertLineBreak\ninsertText(b)\ncloseSpan\n"},
      {"an indent past the page is held ten columns inside its text area",
       "Text a\nEmitProperty 13 60624 0 0\nEmitBreak 1\nEmitSpecialChar 4\n"
       "EmitProperty 13 0 0 0\nText b\nEmitBreak 1\n",
       "fo:margin-left: 5.5000in, fo:text-align: left, fo:text-indent: -5.5000in)\n"},
      {"line spacing as a share of the text's height",
       "EmitLineSpacing 3 360 0 0\nText a\nEmitBreak 1\n",
       "openParagraph(fo:line-height: 150.0000%, fo:text-align: left)\n"},
      {"... never below it", "EmitLineSpacing 3 120 0 0\nText a\nEmitBreak 1\n",
       kPlainParagraph},
      {"... of the paragraph's tallest text",
       "EmitLineSpacing 3 480 0 0\nText a\nEmitCharHeight 30\nText b\nEmitBreak 1\n",
       "openParagraph(fo:line-height: 160.0000%, fo:text-align: left)\n"},
      {"... of the document's text for an empty paragraph",
       "EmitLineSpacing 3 480 0 0\nEmitBreak 1\nEmitBreak 1\n",
       "openParagraph(fo:line-height: 200.0000%, fo:text-align: left)\ncloseParagraph\n"},
      {"tab stops in inches from the ruler, a tab as insertTab",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 288\nEmitTabStop 1 0 1152\n"
       "EmitProperty 23 0 0 0\nText a\nEmitSpecialChar 1\nText b\nEmitBreak 1\n",
       std::string("openParagraph(fo:line-height: 100.0000%, fo:text-align: left, "
                   "style:tab-stops: ((style:position: 0.2000in, style:type: left), "
                   "(style:position: 0.8000in, style:type: left)))\n") +
           kPlainSpan + "insertText(a)\ninsertTab\ninsertText(b)\ncloseSpan\n"},
      {"... counted from the indent",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 288\nEmitTabStop 1 0 1152\n"
       "EmitProperty 23 0 0 0\nText a\nEmitProperty 13 144 0 0\nEmitBreak 1\n"
       "EmitSpecialChar 4\nEmitProperty 13 0 0 0\nText b\nEmitBreak 1\n",
       "fo:text-indent: -0.1000in, style:tab-stops: ((style:position: 0.1000in, "
       "style:type: left), (style:position: 0.7000in, style:type: left)))\n"},
      {"a tabbed line wider than the text area reaches into the right margin",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 8928\nEmitProperty 23 0 0 0\n"
       "Text a\nEmitSpecialChar 1\nText to order\nEmitBreak 1\n",
       "openParagraph(fo:line-height: 100.0000%, fo:margin-right: -0.6000in, "
       "fo:text-align: left, "},
      {"... as far as the paper's edge",
       "EmitProperty 21 0 0 0\nEmitTabStop 1 0 8928\nEmitProperty 23 0 0 0\n"
       "Text a\nEmitSpecialChar 1\nText a long way past the edge of the paper\n"
       "EmitBreak 1\n",
       "fo:margin-right: -1.0000in, "},
      {"bare spaces only between characters, every other space insertSpace",
       "Text  a  b \nEmitSpecialChar 1\nText c d\nEmitBreak 1\n",
       "insertSpace\ninsertText(a)\ninsertSpace\ninsertSpace\ninsertText(b)\n"
       "insertSpace\ninsertTab\ninsertText(c d)\n"},
      {"a span lasts while its style does",
       "EmitProperty 8 2 1 0\nText a\nEmitSpecialChar 1\nText b\nEmitProperty 8 2 0 0\n"
       "EmitSpecialChar 1\nText c\nEmitBreak 1\n",
       std::string(
           "fo:font-weight: bold, style:font-name: Liberation Mono)\ninsertText(a)\n"
           "insertTab\ninsertText(b)\ninsertTab\ncloseSpan\n") +
           kPlainSpan + "insertText(c)\ncloseSpan\ncloseParagraph\n"},
      {"... but a tab ends an underlined one, whose line would cross the tab",
       "EmitProperty 8 4 1 0\nText a\nEmitSpecialChar 1\nText b\nEmitBreak 1\n",
       "style:text-underline-type: single)\ninsertText(a)\ncloseSpan\ninsertTab\n"
       "openSpan(fo:font-size: 12.0000pt, style:font-name: Liberation Mono, "
       "style:text-underline-type: single)\ninsertText(b)\n"},
      {"... counting the character before a span",
       "Text a\nEmitProperty 8 2 1 0\nText  b\nEmitBreak 1\n",
       "fo:font-weight: bold, style:font-name: Liberation Mono)\ninsertText( b)\n"},
      {"the special mark is a no-break space in its run",
       "Text a\nEmitSpecialChar 6\nText b\nEmitBreak 1\n",
       std::string(kPlainSpan) + "insertText(a\u00a0b)\n"},
  };
  for (const DriverCase& c : cases) {
    // InBody puts the opening announcements and the empty blocks in front, so a case's script
    // starts in the body.
    const std::string calls = Drive(InBody(c.script));
    EXPECT_NE(calls.find(c.expected), std::string::npos) << c.name << "\nexpected:\n"
                                                         << c.expected << "\nin:\n"
                                                         << calls;
  }
}

// The whole log is compared here, not a part of it, so this test also fixes that header and footer
// come inside the page span and before the body's paragraphs, and that nothing is sent besides the
// listed calls.
TEST(TextInterfaceDriver, OpensThePageSpanWithHeaderAndFooterAndClosesTheDocument) {
  // The text right after the announcements belongs to the header. BeginRegion then moves on to the
  // footer, and EndRegion leaves the body as the place for what follows.
  const std::string script = std::string(owrender::testing::kAnnouncements) +
                             "Text head\nEmitBreak 1\nBeginRegion 2685009920 1024 0\n"
                             "Text foot\nEmitBreak 1\nEndRegion 2685009920 4294967295\n"
                             "Text body\nEmitBreak 1\n";
  const std::string paragraph = std::string(kPlainParagraph) + kPlainSpan;
  const std::string every_page = "(librevenge:occurrence: all)\n";
  EXPECT_EQ(
      Drive(script),
      "setDocumentMetaData()\nstartDocument()\n"
      "openPageSpan(fo:margin-bottom: 1.0000in, fo:margin-left: 1.0000in, "
      "fo:margin-right: 1.0000in, fo:margin-top: 1.0000in, fo:page-height: "
      "11.0000in, fo:page-width: 8.5000in)\n"
      "openHeader" +
          every_page + paragraph +
          "insertText(head)\ncloseSpan\ncloseParagraph\ncloseHeader\n"
          "openFooter" +
          every_page + paragraph +
          "insertText(foot)\ncloseSpan\ncloseParagraph\ncloseFooter\n" + paragraph +
          "insertText(body)\ncloseSpan\ncloseParagraph\nclosePageSpan\nendDocument\n");
  // The digits are those of A4 in whole twentieths of a point: 16838 / 1440 is 11.6931 and 11906 /
  // 1440 is 8.2681. Converting 297 by 210 mm directly would give 11.6929 and 8.2677, which would
  // not match.
  EXPECT_NE(Drive(InBody(""), owrender::kA4Page)
                .find("fo:page-height: 11.6931in, fo:page-width: 8.2681in)"),
            std::string::npos);
}

// Play and Finish stand outside EXPECT_THROW, so the test also requires that the exception does
// not escape through the model while it is still being fed. Only Rethrow may let it out.
TEST(TextInterfaceDriver, StopsAtAFailingCallAndHandsTheExceptionOn) {
  RecordingInterface recording;
  // The recorder throws before it logs, so the failing insertText itself leaves no line and the
  // openSpan before it is the last one in the log.
  recording.throw_at = "insertText";
  TextInterfaceDriver driver(recording, owrender::kLetterPage);
  owmodel::DocumentModel model(driver);
  owrender::testing::Play(InBody("Text a\nEmitBreak 1\nText b\nEmitBreak 1\n"), model);
  model.Finish();
  EXPECT_THROW(driver.Rethrow(), std::runtime_error);
  // Nothing after the failing call: not the second paragraph, not the end.
  EXPECT_EQ(recording.Joined().substr(recording.Joined().size() -
                                      std::string(kPlainSpan).size()),
            kPlainSpan);
}

}  // namespace
}  // namespace libofficewriter::testing
