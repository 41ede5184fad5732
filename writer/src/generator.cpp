/*
 * Produces a pseudo-random document of exactly the requested size and hands it to a sink chunk by
 * chunk, so a large document need not sit in memory. DocumentBuilder makes a prefix whose body
 * stays open; BodyWriter then appends token bytes to the chunk, unit by unit, until the next unit
 * would not fit. A block end and filler make up the exact size. The choices draw from one
 * generator seeded by the options, so the order of the draws shapes the output: adding or moving
 * one changes what a seed produces.
 */
#include "owwrite/generator.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "encode.h"
#include "owformat/facts.h"
#include "owwrite/builder.h"

namespace owwrite {
namespace {

namespace token = owformat::token;

// A flush threshold, not a limit: the unit that crosses it stays whole, so a chunk can be somewhat
// larger than this.
constexpr std::size_t kChunkSize = std::size_t{64} << 10;

// splitmix64: tiny, fast and the same everywhere (unlike the standard
// library's distributions).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    // The state is a plain counter that wraps modulo 2^64, which unsigned arithmetic defines; the
    // mixing below works on a copy.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform enough in [low, high].
  unsigned Between(unsigned low, unsigned high) {
    // Needs low <= high. Between(6, 16) takes a remainder by 11, which is 0 to 10, and adds 6.
    return low + static_cast<unsigned>(Next() % (high - low + 1));
  }
  bool OneIn(unsigned n) { return Next() % n == 0; }

 private:
  uint64_t state_;
};

constexpr std::array<std::string_view, 48> kWords = {
    "the",      "report",  "shows",    "that",    "sales",   "in",      "our",
    "northern", "region",  "rose",     "by",      "twelve",  "percent", "while",
    "costs",    "of",      "shipping", "and",     "storage", "fell",    "slightly",
    "during",   "quarter", "we",       "expect",  "further", "growth",  "next",
    "year",     "as",      "new",      "offices", "open",    "a",       "board",
    "meeting",  "will",    "review",   "budget",  "for",     "staff",   "training",
    "customer", "service", "remains",  "strong",  "across",  "all"};

constexpr std::array<Attribute, 4> kAttributes = {Attribute::kBold, Attribute::kUnderline,
                                                  Attribute::kItalic, Attribute::kStrike};

// Produces the body one small unit at a time; every unit is complete in
// itself, so the body can end after any of them.
class BodyWriter {
 public:
  BodyWriter(DocumentKind kind, uint64_t seed) : kind_(kind), random_(seed) {}

  void NextUnit(std::string& out) {
    switch (kind_) {
      case DocumentKind::kProse:
        Sentence(out);
        break;
      case DocumentKind::kTabs:
        Row(out);
        break;
      case DocumentKind::kAttributes:
        DecoratedSentence(out);
        break;
      case DocumentKind::kRulers:
        RuledParagraph(out);
        break;
    }
  }

 private:
  std::string_view Word() { return kWords[random_.Next() % kWords.size()]; }

  void Words(std::string& out, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      if (i > 0) out.push_back(' ');
      out += Word();
    }
  }

  // Ends a sentence, and now and then the line or the paragraph.
  void EndSentence(std::string& out) {
    out += '.';
    // The second draw happens only if the first fails: 1 in 4 sentences ends a paragraph and 3/4 x
    // 1/10 = 7.5% end just a line. The others get the space that parts them from the next
    // sentence.
    if (random_.OneIn(4)) {
      encode::AppendByte(out, token::kParagraphEnd);
    } else if (random_.OneIn(10)) {
      encode::AppendByte(out, token::kLineEnd);
    } else {
      out += ' ';
    }
  }

  void Sentence(std::string& out) {
    Words(out, random_.Between(6, 16));
    EndSentence(out);
  }

  void Row(std::string& out) {
    if (random_.OneIn(6)) encode::AppendByte(out, token::kIndentTab);
    const unsigned cells = random_.Between(3, 8);
    for (unsigned i = 0; i < cells; ++i) {
      if (i > 0) {
        encode::AppendByte(out, random_.OneIn(8) ? token::kPlainTab : token::kTab);
      }
      Words(out, random_.Between(1, 2));
    }
    encode::AppendByte(out, random_.OneIn(3) ? token::kParagraphEnd : token::kLineEnd);
  }

  void DecoratedSentence(std::string& out) {
    if (random_.OneIn(5)) encode::AppendFont(out, random_.Between(0, 9));
    const bool centred = random_.OneIn(6);
    if (centred) encode::AppendByte(out, token::kAlignCenter);
    const unsigned words = random_.Between(4, 12);
    for (unsigned i = 0; i < words; ++i) {
      if (i > 0) out.push_back(' ');
      // The attribute's value is itself the token byte. Writing the same toggle before and after
      // the word switches it back, so no attribute runs on into the next word.
      const auto toggle =
          static_cast<uint8_t>(kAttributes[random_.Next() % kAttributes.size()]);
      const bool decorated = random_.OneIn(2);
      if (decorated) encode::AppendByte(out, toggle);
      out += Word();
      if (random_.OneIn(16)) encode::AppendByte(out, token::kSpecialMark);
      if (random_.OneIn(24)) encode::AppendText(out, "\xE9");
      if (decorated) encode::AppendByte(out, toggle);
    }
    out += '.';
    // A centred sentence always ends its paragraph and, through the short circuit, makes no draw
    // here.
    encode::AppendByte(
        out, centred || random_.OneIn(3) ? token::kParagraphEnd : token::kSoftLineEnd);
  }

  void RuledParagraph(std::string& out) {
    Ruler ruler;
    ruler.spacing = kLineSpacings[random_.Next() % kLineSpacings.size()];
    unsigned column = 0;
    const unsigned stops = random_.Between(0, 12);
    for (unsigned i = 0; i < stops; ++i) {
      // Steps of at least 2 keep the stops ascending and off column 0, which AppendRuler accepts
      // only with the default spacing. The last stop is at most 12 x 10 = 120; wider ranges must
      // still pass the checks in AppendRuler.
      column += random_.Between(2, 10);
      ruler.stops.push_back(static_cast<uint16_t>(column));
    }
    // At least one column past the last stop, since AppendRuler refuses a width that does not
    // reach beyond it.
    ruler.width = static_cast<uint16_t>(column + random_.Between(1, 20));
    encode::AppendByte(out, token::kRuler);
    AppendRuler(out, ruler);
    const unsigned lines = random_.Between(1, 3);
    for (unsigned i = 0; i < lines; ++i) {
      Words(out, random_.Between(1, 3));
      for (unsigned s = 0; s < stops && s < 3; ++s) {
        encode::AppendByte(out, token::kTab);
        Words(out, 1);
      }
      encode::AppendByte(out, i + 1 < lines ? token::kLineEnd : token::kParagraphEnd);
    }
  }

  DocumentKind kind_;
  Random random_;
};

// Header, footer and an initial ruler that suits the kind; the body starts
// right after.
std::string Prefix(DocumentKind kind) {
  DocumentBuilder doc;
  if (kind == DocumentKind::kTabs) {
    doc.SetInitialRuler(
        {.spacing = 240, .stops = {8, 16, 24, 32, 40, 48, 56, 64}, .width = 72});
  }
  doc.In(Section::kHeader).Text("Generated document").ParagraphEnd();
  doc.In(Section::kFooter).Text("Page ").SpecialChar().ParagraphEnd();
  // Units are appended straight after the prefix, so the builder must not close the body;
  // GenerateDocument writes that block end itself.
  doc.OmitEnd(Section::kBody);
  return doc.Build();
}

}  // namespace

void GenerateDocument(const GeneratorOptions& options, const ByteSink& sink) {
  // The prefix and the block end must fit into this minimum, or the final resize would cut them
  // off.
  if (options.size < kMinGeneratedSize) {
    throw Error("a generated document needs at least " +
                std::to_string(kMinGeneratedSize) + " bytes, not " +
                std::to_string(options.size));
  }
  std::string chunk = Prefix(options.kind);
  std::size_t emitted = 0;  // bytes handed to the sink
  // The body's units, then its block end, then 0x00 up to the exact size.
  const std::size_t text_limit = options.size - 1;
  BodyWriter body(options.kind, options.seed);
  std::string unit;
  for (;;) {
    unit.clear();
    body.NextUnit(unit);
    // The first unit that does not fit ends the body, even if a shorter one might still fit. With
    // size 1000 the limit is 999: after 990 bytes a 9-byte unit is taken, a 10-byte one is
    // dropped.
    if (emitted + chunk.size() + unit.size() > text_limit) break;
    chunk += unit;
    if (chunk.size() >= kChunkSize) {
      sink(chunk);
      emitted += chunk.size();
      chunk.clear();
    }
  }
  encode::AppendByte(chunk, token::kBlockEnd);
  // The loop kept one byte free for the block end, so this fills up and does not cut: 990 bytes
  // and the block end leave 9 bytes of filler for a size of 1000.
  chunk.resize(options.size - emitted, static_cast<char>(token::kRun));
  sink(chunk);
}

// A short write throws and ends the generation. The file is neither flushed nor closed here, so an
// error held back by buffering shows only when the caller does that.
void GenerateDocument(const GeneratorOptions& options, std::FILE* out) {
  GenerateDocument(options, [out](std::string_view chunk) {
    if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
      throw Error(std::string("cannot write the document: ") + std::strerror(errno));
    }
  });
}

std::string GenerateDocument(const GeneratorOptions& options) {
  std::string doc;
  doc.reserve(options.size);
  GenerateDocument(options, [&doc](std::string_view chunk) { doc += chunk; });
  return doc;
}

}  // namespace owwrite
