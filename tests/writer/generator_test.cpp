/*
 * Checks that generated documents have exactly the requested size, arrive in bounded chunks and
 * can be read token by token. Generate joins the chunks into one string, and BodyTokens walks its
 * body and counts tokens, so a test can tell whether a kind really contains what marks it out.
 * Equal options must give equal bytes.
 */
#include "owwrite/generator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "owformat/facts.h"
#include "owwrite/error.h"

namespace owwrite {
namespace {

namespace token = owformat::token;
using owformat::kBodyStart;
using owformat::kFooterStart;
using owformat::kHeaderStart;

// largest_chunk is only ever raised, so the caller sets it to 0 first.
std::string Generate(const GeneratorOptions& options,
                     std::size_t* largest_chunk = nullptr) {
  std::string out;
  GenerateDocument(options, [&](std::string_view chunk) {
    if (largest_chunk != nullptr && chunk.size() > *largest_chunk) {
      *largest_chunk = chunk.size();
    }
    out += chunk;
  });
  return out;
}

// Walks the body as the decoder reads it and counts each token; fails on a
// block end anywhere but the last token, or a ruler left unclosed.
std::map<uint8_t, std::size_t> BodyTokens(const std::string& file) {
  std::map<uint8_t, std::size_t> counts;
  std::size_t pos = kBodyStart;
  for (;;) {
    EXPECT_LT(pos, file.size()) << "no final block end";
    // EXPECT_LT does not leave the function, and ASSERT_LT cannot be used where a value is
    // returned, so this line prevents a read past the end.
    if (pos >= file.size()) return counts;
    const auto byte = static_cast<uint8_t>(file[pos++]);
    ++counts[byte];
    if (byte == token::kBlockEnd) break;
    // Skips the operand: a literal 0xDE would otherwise pass for the block end.
    if (byte == token::kLiteral || byte == token::kFont) ++pos;
    if (byte == token::kRuler) {
      // Bytes inside a ruler are skipped uncounted, so its dots do not add to the periods expected
      // of prose.
      const std::size_t close = file.find(static_cast<char>(owformat::kRulerEnd), pos);
      EXPECT_NE(close, std::string::npos);
      pos = close + 1;
    }
  }
  EXPECT_EQ(file.find_first_not_of('\0', pos), std::string::npos) << "text after the end";
  return counts;
}

TEST(Generator, EveryKindHasTheExactSizeAndItsCharacteristicTokens) {
  const std::pair<DocumentKind, uint8_t> kinds[] = {
      {DocumentKind::kProse, '.'},
      {DocumentKind::kTabs, token::kTab},
      {DocumentKind::kAttributes, token::kBold},
      {DocumentKind::kRulers, token::kRuler},
  };
  for (const auto& [kind, characteristic] : kinds) {
    for (const std::size_t size :
         {kMinGeneratedSize, std::size_t{5000}, std::size_t{300000}}) {
      std::size_t largest_chunk = 0;
      const std::string file = Generate({.kind = kind, .size = size}, &largest_chunk);
      ASSERT_EQ(file.size(), size);
      EXPECT_LE(largest_chunk, std::size_t{65 << 10});
      // A missing end gives npos, which is not below the limit, so that fails too.
      EXPECT_LT(file.find('\xDE', kHeaderStart), kFooterStart) << "header end";
      EXPECT_LT(file.find('\xDE', kFooterStart), kBodyStart) << "footer end";
      const auto counts = BodyTokens(file);
      if (size == 300000) {
        EXPECT_GT(counts.count(characteristic) ? counts.at(characteristic) : 0, 500u)
            << static_cast<int>(kind);
      }
    }
  }
}

TEST(Generator, SameOptionsSameBytesOtherSeedOtherBytes) {
  const GeneratorOptions options{
      .kind = DocumentKind::kAttributes, .size = 20000, .seed = 7};
  EXPECT_EQ(Generate(options), Generate(options));
  GeneratorOptions other = options;
  other.seed = 8;
  EXPECT_NE(Generate(options), Generate(other));
}

TEST(Generator, RejectsSizesWithoutRoomForTheLayout) {
  // The size test accepts kMinGeneratedSize itself, so together they fix the limit to the byte.
  EXPECT_THROW(Generate({.size = kMinGeneratedSize - 1}), Error);
}

}  // namespace
}  // namespace owwrite
