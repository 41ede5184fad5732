/*
 * Checks where FindSectionEnds sees the header and footer end, and how it tells an absent end from
 * one it could not reach. Most cases start from the small Letter, change one thing through the
 * builder and compare both results with a table. The other tests pass a prefix with the full
 * file's size, and run over generated and example documents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_samples.h"
#include "owformat/detection.h"
#include "owformat/facts.h"
#include "owwrite/builder.h"

namespace owformat {
namespace {

using owwrite::DocumentBuilder;
using owwrite::Section;
using testing::AsBytes;

constexpr SectionEnd kEnd = SectionEnd::kBlockEnd;
constexpr SectionEnd kMissing = SectionEnd::kMissing;
constexpr SectionEnd kFileEnds = SectionEnd::kFileEnds;
constexpr SectionEnd kNotInPrefix = SectionEnd::kNotInPrefix;

DocumentBuilder Letter() {
  DocumentBuilder doc;
  doc.In(Section::kHeader).Text("Harbour Lane Stationers").ParagraphEnd();
  doc.In(Section::kFooter).Text("Page ").SpecialChar().ParagraphEnd();
  doc.In(Section::kBody).Text("Dear Mrs Whitcombe,").ParagraphEnd();
  return doc;
}

// Passes the bytes as the complete file, prefix and size being equal, so running out of data means
// that the file ends there.
SectionEnds EndsOf(const std::string& bytes) {
  return FindSectionEnds(AsBytes(bytes), bytes.size());
}

TEST(SectionEnds, WalkTheTokensAsTheDecoderDoes) {
  struct Case {
    const char* name;
    DocumentBuilder doc;
    SectionEnd header;
    SectionEnd footer;
  };
  // With 511 bytes of text the block end lands at offset 511 of the header block, its last byte.
  DocumentBuilder last_byte = Letter();
  last_byte.In(Section::kHeader)
      .Text(std::string(511 - last_byte.size(Section::kHeader), 'h'));
  // Bytes 0xDE that are no block end: a literal's and a font's operand, a
  // ruler's column.
  DocumentBuilder operands = Letter();
  // The font number is chosen so that adding kFontBase gives the block end's byte value as the
  // operand.
  operands.In(Section::kHeader)
      .Literal(token::kBlockEnd)
      .Font(token::kBlockEnd - kFontBase);
  // Raw still writes to the header selected above. Leaving out the true end means that only
  // look-alikes remain, so a plain search for the byte would wrongly report an end.
  operands
      .Raw(
          "\xB3"
          "1.\xDE.\x11")
      .OmitEnd(Section::kHeader);
  // A cut in the header or before it also leaves the footer unreached, so both report kFileEnds; a
  // cut in the footer leaves the header's end intact.
  Case cases[] = {
      {"both ends", Letter(), kEnd, kEnd},
      {"no header end", Letter().OmitEnd(Section::kHeader), kMissing, kEnd},
      {"no footer end", Letter().OmitEnd(Section::kFooter), kEnd, kMissing},
      {"neither end", Letter().OmitEnd(Section::kHeader).OmitEnd(Section::kFooter),
       kMissing, kMissing},
      // The decoder takes a block end in the last byte of a block for the
      // next block's: here the footer's.
      {"header end in the block's last byte", last_byte, kMissing, kEnd},
      {"0xDE as operands and ruler column", operands, kMissing, kEnd},
      {"cut in the header", Letter().CutAt(kHeaderStart + 5), kFileEnds, kFileEnds},
      {"cut in the footer", Letter().CutAt(kFooterStart + 3), kEnd, kFileEnds},
      {"cut in the ruler block", Letter().CutAt(300), kFileEnds, kFileEnds},
  };
  for (const Case& c : cases) {
    const SectionEnds ends = EndsOf(c.doc.Build());
    EXPECT_EQ(ends.header, c.header) << c.name;
    EXPECT_EQ(ends.footer, c.footer) << c.name;
  }
}

TEST(SectionEnds, APrefixShorterThanTheFileLeavesTheRestOpen) {
  const std::string doc = Letter().Build();
  // The same offset as the "cut in the header" case, but the size says that more of the file
  // follows, so the answer is kNotInPrefix and not kFileEnds.
  const SectionEnds in_header =
      FindSectionEnds(AsBytes(doc).first(kHeaderStart + 5), doc.size());
  EXPECT_EQ(in_header.header, kNotInPrefix);
  EXPECT_EQ(in_header.footer, kNotInPrefix);
  // The header block lies wholly within this prefix, so its end is settled while the footer's
  // stays open.
  const SectionEnds in_footer =
      FindSectionEnds(AsBytes(doc).first(kFooterStart + 3), doc.size());
  EXPECT_EQ(in_footer.header, kEnd);
  EXPECT_EQ(in_footer.footer, kNotInPrefix);
}

TEST(SectionEnds, EveryGeneratedAndExampleDocumentHasBoth) {
  // One seed gives each kind and size once.
  std::vector<testing::NamedFile> docs = testing::GeneratedDocuments(1);
  for (testing::NamedFile& doc : testing::ExampleDocuments())
    docs.push_back(std::move(doc));
  for (const testing::NamedFile& doc : docs) {
    const SectionEnds ends = EndsOf(doc.bytes);
    EXPECT_EQ(ends.header, kEnd) << doc.name;
    EXPECT_EQ(ends.footer, kEnd) << doc.name;
  }
}

}  // namespace
}  // namespace owformat
