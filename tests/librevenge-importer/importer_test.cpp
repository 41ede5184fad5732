// The importer where its users meet it: OWDocument::isSupported and parse
// over librevenge streams of documents made by the writer.
#include <gtest/gtest.h>
#include <librevenge-stream/librevenge-stream.h>

#include <string>

#include "libofficewriter/libofficewriter.h"
#include "owwrite/markup.h"
#include "recording_interface.h"

namespace libofficewriter::testing {
namespace {

// EXPECT_TRUE is used because the fatal ASSERT macros need a function returning void. The error is
// dereferenced only when the expectation fails, which is when the message is built.
std::string Document(const std::string& markup) {
  const owwrite::MarkupResult result = owwrite::ParseMarkup(markup);
  EXPECT_TRUE(result.ok()) << result.error->ToString();
  return result.document;
}

// The length is passed along with the pointer, so zero bytes inside a document do not end it. The
// stream keeps its own copy of the bytes, which lets callers pass a temporary such as the result
// of substr.
librevenge::RVNGStringStream StreamOf(const std::string& bytes) {
  return librevenge::RVNGStringStream(
      reinterpret_cast<const unsigned char*>(bytes.data()),
      static_cast<unsigned>(bytes.size()));
}

// One document with a header, a footer and a body, shared by most of the tests below. The raw byte
// 9B is there because its character depends on the encoding: a pound sign by default, an o with
// stroke in cp850.
const std::string kMemo = Document(
    ".initial-ruler spacing=240 stops=10,50 width=70\n"
    ".header\n{b}MEMO{b}{tab}Internal\n.footer\nPage footer\n.body\n"
    "To:{tab}All staff\nPrice {lit 9B}3\n");

TEST(OWDocument, IsSupportedJudgesTheStreamsStart) {
  struct Case {
    const char* name;
    std::string bytes;
    bool supported;
    OWDocument::Confidence confidence;
  };
  // The cut at 600 bytes falls well before 1536, where the body starts, so a document is still
  // recognised without any body text, but only with weak confidence.
  const Case cases[] = {
      {"a document", kMemo, true, OWDocument::CONFIDENCE_EXCELLENT},
      {"a document cut after its ruler block", kMemo.substr(0, 600), true,
       OWDocument::CONFIDENCE_WEAK},
      {"a text file", "Dear Sir,\nThank you for your letter.\n", false,
       OWDocument::CONFIDENCE_NONE},
      {"an empty stream", "", false, OWDocument::CONFIDENCE_NONE},
  };
  for (const Case& c : cases) {
    librevenge::RVNGStringStream stream = StreamOf(c.bytes);
    // Starting from the highest confidence shows that the refusing cases really write
    // CONFIDENCE_NONE instead of leaving the variable alone.
    OWDocument::Confidence confidence = OWDocument::CONFIDENCE_EXCELLENT;
    EXPECT_EQ(OWDocument::isSupported(&stream, &confidence), c.supported) << c.name;
    EXPECT_EQ(confidence, c.confidence) << c.name;
    // Detection reads from the stream, so it has to go back; a caller can then hand the same
    // stream straight to parse.
    EXPECT_EQ(stream.tell(), 0) << c.name << ": the stream is left at its start";
  }
  EXPECT_FALSE(OWDocument::isSupported(nullptr));
}

TEST(OWDocument, ParsesADocumentIntoTheTextInterface) {
  librevenge::RVNGStringStream stream = StreamOf(kMemo);
  RecordingInterface recording;
  ASSERT_EQ(OWDocument::parse(&stream, &recording), OWDocument::RESULT_OK);
  const std::string calls = recording.Joined();
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(calls.rfind("setDocumentMetaData()\nstartDocument()\nopenPageSpan(", 0), 0u)
      << calls;
  // The pieces are looked up independently, so their order relative to one another is not checked.
  // Calls that must be adjacent share one string.
  for (const char* expected :
       {"fo:page-width: 8.5000in)\nopenHeader(librevenge:occurrence: all)\n",
        "fo:font-weight: bold, style:font-name: Liberation Mono)\ninsertText(MEMO)\n",
        "closeHeader\nopenFooter(librevenge:occurrence: all)\n",
        "insertText(Page footer)\ncloseSpan\ncloseParagraph\ncloseFooter\n",
        "insertText(To:)\ninsertTab\ninsertText(All staff)\n",
        "insertText(Price \u00a23)", "closePageSpan\nendDocument\n"}) {
    EXPECT_NE(calls.find(expected), std::string::npos) << expected << "\nin:\n" << calls;
  }
  EXPECT_EQ(stream.tell(), 0);
}

// The same bytes as in the test before give another page size and another character for 9B, so
// both arguments reach the output.
TEST(OWDocument, TakesThePageSizeAndTheEncoding) {
  librevenge::RVNGStringStream stream = StreamOf(kMemo);
  RecordingInterface recording;
  // Named in any case, as owconvert's --encoding takes it.
  ASSERT_EQ(OWDocument::parse(&stream, &recording, OWDocument::PAGE_A4, "CP850"),
            OWDocument::RESULT_OK);
  const std::string calls = recording.Joined();
  EXPECT_NE(calls.find("fo:page-height: 11.6931in, fo:page-width: 8.2681in)"),
            std::string::npos);
  EXPECT_NE(calls.find("insertText(Price \u00f83)"), std::string::npos)
      << "0x9B in cp850";
}

// A refusal has to be decided before the first call to the interface, or a generator would be left
// with a half-begun document. The first two cases pass a null encoding and are still refused for
// their format.
TEST(OWDocument, RefusesWhatItCannotRead) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* encoding;
    OWDocument::Result result;
  };
  const Case cases[] = {
      {"a text file", "Dear Sir,\nThank you for your letter.\n", nullptr,
       OWDocument::RESULT_UNSUPPORTED_FORMAT},
      {"an empty stream", "", nullptr, OWDocument::RESULT_UNSUPPORTED_FORMAT},
      {"an unknown encoding", kMemo, "utf-16", OWDocument::RESULT_UNSUPPORTED_ENCODING},
  };
  for (const Case& c : cases) {
    librevenge::RVNGStringStream stream = StreamOf(c.bytes);
    RecordingInterface recording;
    EXPECT_EQ(OWDocument::parse(&stream, &recording, OWDocument::PAGE_LETTER, c.encoding),
              c.result)
        << c.name;
    EXPECT_TRUE(recording.calls.empty()) << c.name << ": nothing is sent";
  }
  RecordingInterface recording;
  librevenge::RVNGStringStream stream = StreamOf(kMemo);
  // A missing stream and a missing interface give the same result code.
  EXPECT_EQ(OWDocument::parse(nullptr, &recording), OWDocument::RESULT_FILE_ACCESS_ERROR);
  EXPECT_EQ(OWDocument::parse(&stream, nullptr), OWDocument::RESULT_FILE_ACCESS_ERROR);
}

TEST(OWDocument, ACutDocumentGivesWhatWasDecodedAndClosesTheDocument) {
  const std::string body = Document(
      ".initial-ruler spacing=240 width=70\nFirst line\n"
      "Second line is long enough to be cut\n");
  // The body starts at 1536: the cut leaves its first line and a little more.
  librevenge::RVNGStringStream stream = StreamOf(body.substr(0, 1536 + 20));
  RecordingInterface recording;
  // Ending early has its own result, apart from the refusals: the text decoded up to the cut is
  // delivered, and the page span and document are still closed, so the output is well formed.
  ASSERT_EQ(OWDocument::parse(&stream, &recording), OWDocument::RESULT_ENDED_EARLY);
  const std::string calls = recording.Joined();
  EXPECT_NE(calls.find("insertText(First line)"), std::string::npos) << calls;
  EXPECT_TRUE(calls.ends_with("closePageSpan\nendDocument\n")) << calls;
}

// The exception is turned into a result code and does not leave parse.
TEST(OWDocument, AFailingInterfaceIsAnError) {
  librevenge::RVNGStringStream stream = StreamOf(kMemo);
  RecordingInterface recording;
  recording.throw_at = "openParagraph";
  EXPECT_EQ(OWDocument::parse(&stream, &recording), OWDocument::RESULT_UNKNOWN_ERROR);
}

}  // namespace
}  // namespace libofficewriter::testing
