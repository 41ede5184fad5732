/*
 * Makes named documents in memory for the detection and section tests, from three sources: the
 * generator, the markup examples, and letters put together with DocumentBuilder. The hand-built
 * ones start from Letter, which supplies header, footer and body, and then vary one trait each.
 * Some variants go on adding to the builder before Build, while others edit the finished bytes,
 * using the offsets from LayoutOf to touch only the padding or the ruler. Broken or absent
 * examples raise an exception, so a test cannot run on a thinned list unnoticed.
 */
#include "document_samples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "owformat/facts.h"
#include "owwrite/builder.h"
#include "owwrite/generator.h"
#include "owwrite/markup.h"

namespace owformat::testing {
namespace {

using owwrite::DocumentBuilder;
using owwrite::Section;

constexpr owwrite::DocumentKind kKinds[] = {
    owwrite::DocumentKind::kProse, owwrite::DocumentKind::kTabs,
    owwrite::DocumentKind::kAttributes, owwrite::DocumentKind::kRulers};

// Where the parts of a built document end; each is followed by padding up
// to its block's end (the body's up to the file's).
struct Layout {
  // Offsets from the start of the file, each one past the last byte of its part, so a gap of
  // padding begins exactly there.
  std::size_t ruler_end;
  std::size_t header_end;
  std::size_t footer_end;
  std::size_t body_end;
};

// The ruler is written to a scratch string only to measure it, so `initial` must be the ruler the
// builder was given. The + 1 counts the block end that follows each section, which size() leaves
// out.
Layout LayoutOf(const DocumentBuilder& doc, const owwrite::Ruler& initial) {
  std::string ruler;
  owwrite::AppendRuler(ruler, initial);
  return {ruler.size(), kHeaderStart + doc.size(Section::kHeader) + 1,
          kFooterStart + doc.size(Section::kFooter) + 1,
          kBodyStart + doc.size(Section::kBody) + 1};
}

// The same document with `filler` repeated where the writer put 0x00.
std::string Repad(std::string bytes, const Layout& at, std::string_view filler) {
  // Half-open ranges, from the end of each part to the start of the next, so no ruler, text or
  // block end is overwritten.
  const std::pair<std::size_t, std::size_t> gaps[] = {{at.ruler_end, kHeaderStart},
                                                      {at.header_end, kFooterStart},
                                                      {at.footer_end, kBodyStart},
                                                      {at.body_end, bytes.size()}};
  for (const auto& [from, to] : gaps) {
    // The filler starts again from its first byte in each gap. It must not be empty, since its
    // size is the divisor.
    for (std::size_t i = from; i < to; ++i) bytes[i] = filler[(i - from) % filler.size()];
  }
  return bytes;
}

const char* const kParagraphs[] = {
    "Thank you for your letter of 3 March and for the samples of paper.",
    "The envelopes left our warehouse this morning and should reach you soon.",
    "Our catalogue, with prices held until the end of June, is enclosed.",
};

// A letter with a header, a footer and a body of about `paragraphs` of the
// sentences above.
DocumentBuilder Letter(const owwrite::Ruler& ruler, int paragraphs) {
  DocumentBuilder doc;
  doc.SetInitialRuler(ruler);
  doc.In(Section::kHeader).Center().Text("Harbour Lane Stationers").ParagraphEnd();
  doc.In(Section::kFooter).Text("Page ").SpecialChar().ParagraphEnd();
  // The body is left selected in the returned builder, so callers can add paragraphs with Text or
  // Raw straight away. With `paragraphs` 0 they start from an empty body.
  doc.In(Section::kBody);
  for (int i = 0; i < paragraphs; ++i) {
    doc.Tab().Text(kParagraphs[i % 3]).ParagraphEnd();
  }
  return doc;
}

// Shared by the builder and LayoutOf below, which must agree on the ruler for the offsets to be
// right.
const owwrite::Ruler kPlainRuler{.spacing = 240, .stops = {8, 40}, .width = 65};

NamedFile Built(std::string name, const DocumentBuilder& doc) {
  return {std::move(name), doc.Build()};
}

// Words with bare code-page letters (cp437 e-acute, e-grave, a-grave)
// instead of literal tokens: about one byte in ten has no meaning.
std::string BareCodePageText() {
  return "Caf\x82 cr\x8A me \x85 la carte, pr\x82sent\x82 \x85 Gen\x8Ave et \x85 Paris. ";
}

// Binary mode keeps line ends as they are stored. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// Makes one document for each combination of kind, size and seed: 4 kinds times 6 sizes times 3
// seeds is 72 documents. The name spells out the combination, so a failure message is enough to
// rebuild the document.
std::vector<NamedFile> GeneratedDocuments(int seeds) {
  std::vector<NamedFile> docs;
  const std::size_t sizes[] = {
      owwrite::kMinGeneratedSize, 1600, 2048, 5000, 70000, 1 << 20};
  for (const owwrite::DocumentKind kind : kKinds) {
    for (const std::size_t size : sizes) {
      for (int seed = 1; seed <= seeds; ++seed) {
        docs.push_back(
            {"kind " + std::to_string(static_cast<int>(kind)) + ", " +
                 std::to_string(size) + " bytes, seed " + std::to_string(seed),
             owwrite::GenerateDocument(
                 {.kind = kind, .size = size, .seed = static_cast<uint64_t>(seed)})});
      }
    }
  }
  return docs;
}

std::vector<NamedFile> ExampleDocuments() {
  std::vector<NamedFile> docs;
  for (const auto& entry : std::filesystem::directory_iterator(OW_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".owm") continue;
    const owwrite::MarkupResult result = owwrite::ParseMarkup(ReadFile(entry.path()));
    if (!result.ok())
      throw std::runtime_error(entry.path().string() + ": " + result.error->ToString());
    docs.push_back({entry.path().filename().string(), result.document});
  }
  // An empty directory would otherwise let the tests that loop over the examples pass without
  // checking one.
  if (docs.empty()) throw std::runtime_error("no examples in " OW_EXAMPLES_DIR);
  return docs;
}

std::vector<NamedFile> OtherWritersDocuments() {
  std::vector<NamedFile> docs;
  for (const uint16_t spacing : {uint16_t{60}, uint16_t{120}, uint16_t{240},
                                 uint16_t{360}, uint16_t{480}, uint16_t{720}}) {
    docs.push_back(Built("spacing " + std::to_string(spacing),
                         Letter({.spacing = spacing, .stops = {10}}, 20)));
  }
  docs.push_back(Built("stop at column 0", Letter({.stops = {0, 8, 16}}, 20)));
  // A stop in each column from 1 to kMaxTabStops, in rising order, gives the longest list of stops
  // that the limit allows.
  owwrite::Ruler most_stops;
  for (std::size_t column = 1; column <= static_cast<std::size_t>(owformat::kMaxTabStops);
       ++column) {
    most_stops.stops.push_back(static_cast<uint16_t>(column));
  }
  docs.push_back(Built("ruler of 251 stops", Letter(most_stops, 20)));
  docs.push_back(
      Built("ruler 511 columns wide",
            Letter({.stops = {10, 20}, .width = owwrite::kMaxRulerWidth}, 20)));

  DocumentBuilder full = Letter(kPlainRuler, 20);
  // Text of 510 bytes plus the block end makes 511, which leaves the last byte of the block free.
  // One more character would put the end in that last byte, where the decoder takes it for the
  // next block's. The text already present must not exceed 510 bytes, or the unsigned subtraction
  // wraps.
  full.In(Section::kHeader).Text(std::string(510 - full.size(Section::kHeader), 'h'));
  full.In(Section::kFooter).Text(std::string(510 - full.size(Section::kFooter), 'f'));
  docs.push_back(Built("header and footer filling their blocks", full));

  DocumentBuilder empty;
  empty.In(Section::kBody).Text(kParagraphs[0]).ParagraphEnd();
  docs.push_back(Built("empty header and footer", empty));

  // The variants below are edits of these same bytes, so the layout has to come from this letter
  // and this ruler.
  const DocumentBuilder letter = Letter(kPlainRuler, 40);
  const Layout layout = LayoutOf(letter, kPlainRuler);
  const std::string bytes = letter.Build();
  docs.push_back({"padded with 0xFA", Repad(bytes, layout, "\xFA")});
  docs.push_back({"padded with spaces", Repad(bytes, layout, " ")});
  docs.push_back({"padded with stale text", Repad(bytes, layout, Prose(600))});
  // Cuts just behind the body's block end, so the end itself is kept and only the padding goes.
  docs.push_back({"no padding after the end", bytes.substr(0, layout.body_end)});

  std::string other_ruler = bytes;
  // Stopping at ruler_end leaves the full stops in the text alone.
  std::replace(other_ruler.begin(), other_ruler.begin() + layout.ruler_end, '.', '-');
  docs.push_back({"initial ruler drawn with dashes", other_ruler});

  DocumentBuilder bare = Letter(kPlainRuler, 4);
  for (int i = 0; i < 20; ++i) bare.Raw(BareCodePageText()).ParagraphEnd();
  docs.push_back(Built("bare code-page letters", bare));

  DocumentBuilder crlf = Letter(kPlainRuler, 0);
  for (int i = 0; i < 30; ++i) crlf.Text(kParagraphs[i % 3]).ParagraphEnd().Raw("\r\n");
  docs.push_back(Built("CR LF after each paragraph", crlf));

  // Each block of the body filled out with 0xFA before the next one starts.
  DocumentBuilder blocks = Letter(kPlainRuler, 0);
  for (int i = 0; i < 40; ++i) {
    blocks.Text(kParagraphs[i % 3]).ParagraphEnd();
    // After each sixth paragraph the rest of the current block is filled. With 512-byte blocks and
    // 400 bytes used, that is 112 bytes of filler. The offset counts from the start of the file,
    // hence kBodyStart. A block that is exactly full gives `used` 0 and adds a whole block of
    // filler.
    if (i % 6 == 5) {
      const std::size_t used = (kBodyStart + blocks.size(Section::kBody)) % kBlockSize;
      blocks.Raw(std::string(kBlockSize - used, '\xFA'));
    }
  }
  docs.push_back(Built("body blocks filled with 0xFA", blocks));

  DocumentBuilder rulers = Letter(kPlainRuler, 0);
  for (int i = 0; i < 30; ++i) {
    // A ruler goes in before paragraphs 0, 3, 6 and so on, ten in all. It is written raw to
    // control its bytes. The literal is split after 0xB3 because a hex escape takes in all hex
    // digits that follow, and the 1 would become part of it.
    if (i % 3 == 0)
      rulers.Raw(
          "\xB3"
          "1----L---\x10-------\x10----R\x11");
    rulers.Text(kParagraphs[i % 3]).Tab().Text("12.50").ParagraphEnd();
  }
  docs.push_back(Built("rulers drawn with other bytes", rulers));
  return docs;
}

}  // namespace owformat::testing
