#include "owformat/detection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_samples.h"
#include "other_files.h"
#include "owformat/facts.h"
#include "owwrite/generator.h"

namespace owformat {
namespace {

using testing::AsBytes;
using testing::NamedFile;

// Judges a file as a tool does: its prefix and its size.
Detection Judge(const std::string& bytes) {
  const std::span<const uint8_t> all = AsBytes(bytes);
  return DetectDocument(all.first(std::min(all.size(), kDetectionPrefix)), bytes.size());
}

std::vector<NamedFile> AllDocuments(int seeds) {
  std::vector<NamedFile> docs = testing::GeneratedDocuments(seeds);
  for (auto* more : {&testing::ExampleDocuments, &testing::OtherWritersDocuments}) {
    for (NamedFile& doc : more()) docs.push_back(std::move(doc));
  }
  return docs;
}

// A plain initial ruler, 0x00 up to the header, then `text`.
std::string AfterARuler(const std::string& text) {
  std::string bytes = "1.......\x10.......\x11";
  bytes.resize(kHeaderStart, '\0');
  return bytes + text;
}

TEST(Detection, TakesEveryWholeDocument) {
  for (const NamedFile& doc : AllDocuments(3)) {
    const Detection result = Judge(doc.bytes);
    EXPECT_TRUE(result.is_document) << doc.name << ": " << result.reason;
    EXPECT_EQ(result.reason, "") << doc.name;
    // Only the smallest documents have too little text for full marks.
    if (doc.bytes.size() >= 5000) {
      EXPECT_GE(result.score, 90) << doc.name;
    }
  }
}

// Cut at every offset through the ruler, header and footer blocks and well
// into the body; a cut document is judged on what it holds.
TEST(Detection, TakesDocumentsCutAnywhere) {
  for (const NamedFile& doc : AllDocuments(1)) {
    if (doc.bytes.size() > 70000) continue;  // the same start as the smaller ones
    for (std::size_t cut = 1; cut < doc.bytes.size(); cut += cut < 2600 ? 1 : cut / 16) {
      const Detection result = DetectDocument(AsBytes(doc.bytes).first(cut), cut);
      ASSERT_TRUE(result.is_document)
          << doc.name << ", cut at " << cut << ": " << result.reason;
    }
  }
}

TEST(Detection, RefusesOtherFiles) {
  for (const NamedFile& file : testing::OtherFiles()) {
    const Detection result = Judge(file.bytes);
    EXPECT_FALSE(result.is_document) << file.name << " (score " << result.score << ")";
    EXPECT_NE(result.reason, "") << file.name;
  }
}

// Behind a ruler that passes, the text alone must give binary data away.
TEST(Detection, RefusesBinaryDataEvenBehindARuler) {
  for (const NamedFile& file : testing::BinaryFiles()) {
    const Detection result = Judge(AfterARuler(file.bytes));
    EXPECT_FALSE(result.is_document) << file.name << " (score " << result.score << ")";
    EXPECT_THAT(result.reason, ::testing::StartsWith("binary data in the text: "))
        << file.name;
  }
}

TEST(Detection, SaysWhyBytesAreNoDocument) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // a regular expression
  };
  std::string past_the_block(kBlockSize, '.');
  past_the_block += '\x11';
  // Words of bytes 0x80 to 0x9E, none of them a token.
  std::string high_bytes;
  for (int i = 0; high_bytes.size() < 2000; ++i) {
    high_bytes += i % 6 == 0 ? ' ' : static_cast<char>(0x80 + i % 31);
  }
  std::string utf16;
  for (const char c : std::string_view("Hello, world, again.")) utf16 += {c, '\0'};
  const Case cases[] = {
      {"empty", "", "empty file"},
      {"compound file", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",
       "no ruler at the start: its first byte 0xD0 is not a line-spacing code"},
      {"line feed in the ruler", "1..\n.....\x11",
       "no ruler at the start: control byte 0x0A at offset 3"},
      {"no ruler end", std::string(600, '.'), "no ruler end in the first block"},
      {"ruler end past the block", past_the_block, "no ruler end in the first block"},
      {"random text", AfterARuler(testing::RandomBytes(3000, 5)),
       "binary data in the text: [0-9]+% of bytes have no meaning"},
      {"bare high bytes", AfterARuler(high_bytes),
       "binary data in the text: 83% of bytes have no meaning"},
      {"UTF-16 text", AfterARuler(utf16),
       "binary data in the text: 20 runs of 0x00 or 0xFA in 20 bytes"},
      {"only 0x00 after the ruler", AfterARuler(std::string(2000, '\0')),
       "no block end in the header or the footer block"},
  };
  for (const Case& c : cases) {
    const Detection result = Judge(c.bytes);
    EXPECT_FALSE(result.is_document) << c.name;
    EXPECT_THAT(result.reason, ::testing::MatchesRegex(c.reason)) << c.name;
  }
}

TEST(Detection, ShortRulerBlockFilesPassWithALowScore) {
  const std::string doc = owwrite::GenerateDocument({.size = 5000});
  const Detection ruler_block = Judge(doc.substr(0, 300));
  EXPECT_TRUE(ruler_block.is_document) << ruler_block.reason;
  EXPECT_LT(ruler_block.score, 50);
  EXPECT_GE(Judge(doc).score, 90);
}

TEST(Detection, ReadsNoFurtherThanItsPrefix) {
  std::string doc = owwrite::GenerateDocument({.size = 200000});
  doc.replace(kDetectionPrefix, 1000, testing::RandomBytes(1000, 3));
  const Detection whole = DetectDocument(AsBytes(doc), doc.size());
  const Detection prefix = Judge(doc);
  EXPECT_TRUE(whole.is_document) << whole.reason;
  EXPECT_EQ(whole.score, prefix.score);
}

}  // namespace
}  // namespace owformat
