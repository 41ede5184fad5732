// Documents for the module's tests, built byte by byte: rulers, the block
// layout (initial ruler, header block, footer block, body) and a
// deterministic generator of documents that mix every kind of token.
#ifndef TESTS_MODULE_DOC_BYTES_H
#define TESTS_MODULE_DOC_BYTES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace owtest {

using ByteString = std::vector<uint8_t>;

constexpr size_t kBlockSize = 512;
constexpr size_t kHeaderStart = 512;
constexpr size_t kFooterStart = 1024;
constexpr size_t kBodyStart = 1536;
// Fills bytes the decoder must never read: read anyway, they show as 'Z'.
constexpr uint8_t kPad = 'Z';

// Bytes of a string literal, NULs included: B("\x00" "A").
template <size_t N>
ByteString B(const char (&text)[N]) {
  return ByteString(text, text + N - 1);
}

inline ByteString Repeat(uint8_t byte, size_t count) { return ByteString(count, byte); }

inline ByteString Join(std::initializer_list<ByteString> parts) {
  ByteString all;
  for (const ByteString& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A ruler: the line-spacing code, one byte per column with 0x10 at each stop
// column, then the closing 0x11. A stop at column 0 replaces the code byte.
inline ByteString Ruler(uint8_t code, std::initializer_list<int> stops = {}) {
  int last = 0;
  for (int column : stops) last = column > last ? column : last;
  ByteString ruler(static_cast<size_t>(last) + 1, '.');
  ruler[0] = code;
  for (int column : stops) ruler[static_cast<size_t>(column)] = 0x10;
  ruler.push_back(0x11);
  return ruler;
}

// Writes bytes into doc at offset, growing it with kPad as needed.
inline void Put(ByteString& doc, size_t offset, const ByteString& bytes) {
  if (doc.size() < offset + bytes.size()) doc.resize(offset + bytes.size(), kPad);
  std::copy(bytes.begin(), bytes.end(),
            doc.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The block layout. Each part starts at its block; the gap before it is
// padding. Parts left empty after the last non-empty one are left out.
struct DocLayout {
  ByteString ruler = {0x11};  // block 0, from offset 0
  ByteString header = {};     // block 1, from 512
  ByteString footer = {};     // block 2, from 1024
  ByteString body = {};       // from 1536 on
};

inline ByteString Document(const DocLayout& layout) {
  ByteString doc;
  Put(doc, 0, layout.ruler);
  doc.resize(kHeaderStart, kPad);
  Put(doc, kHeaderStart, layout.header);
  if (!layout.footer.empty() || !layout.body.empty())
    Put(doc, kFooterStart, layout.footer);
  if (!layout.body.empty()) Put(doc, kBodyStart, layout.body);
  return doc;
}

// The usual test document: an initial ruler, then text from offset 512.
inline ByteString TextDocument(const ByteString& text, const ByteString& ruler = {0x11}) {
  return Document({.ruler = ruler, .header = text});
}

// Deterministic token mixes. mt19937's output sequence is fixed by the
// standard, and only its raw output is used, so every build generates the
// same documents.
class TokenMix {
 public:
  explicit TokenMix(uint32_t seed) : random_(seed) {}

  // A ruler of up to 12 stops below column 60, one of the line-spacing codes
  // or a byte that is none.
  ByteString RandomRuler() {
    static const char codes[] = "23HQW.h";
    ByteString ruler(1 + Below(60), '.');
    ruler[0] = static_cast<uint8_t>(codes[Below(sizeof codes - 1)]);
    for (uint32_t n = Below(13); n > 0; --n)
      ruler[Below(static_cast<uint32_t>(ruler.size()))] = 0x10;
    ruler.push_back(0x11);
    return ruler;
  }

  // Appends tokens to text until it holds at least size bytes. No 0xDE is
  // produced outside the operand of 0x01.
  void Append(ByteString& text, size_t size) {
    static const uint8_t dropped[] = {0x02, 0x05, 0x0A, 0x0D, 0x12, 0x1F, 0x80,
                                      0x9E, 0xB4, 0xC0, 0xDD, 0xEF, 0xFB, 0xFF};
    static const uint8_t singles[] = {0x10, 0x1A, 0x1E, 0xF0, 0x04,
                                      0x13, 0xFE, 0x18, 0x19};
    while (text.size() < size) {
      const uint32_t pick = Below(100);
      if (pick < 35) {
        text.push_back(static_cast<uint8_t>(0x20 + Below(0x5F)));
      } else if (pick < 42) {
        text.push_back(0x11);
      } else if (pick < 48) {
        text.push_back(0x7F);
      } else if (pick < 53) {
        text.push_back(0xC1);
      } else if (pick < 75) {
        text.push_back(singles[Below(sizeof singles)]);
      } else if (pick < 78) {
        text.push_back(0x01);
        text.push_back(static_cast<uint8_t>(Below(256)));
      } else if (pick < 81) {
        text.push_back(0x9F);
        text.push_back(static_cast<uint8_t>(0x2E + Below(12)));
      } else if (pick < 84) {
        text.push_back(0xB3);
        const ByteString ruler = RandomRuler();
        text.insert(text.end(), ruler.begin(), ruler.end());
      } else if (pick < 89) {
        const ByteString run = Repeat(Below(2) == 0 ? 0x00 : 0xFA, 1 + Below(4));
        text.insert(text.end(), run.begin(), run.end());
      } else if (pick < 94) {
        text.push_back(dropped[Below(sizeof dropped)]);
      } else if (pick < 95) {
        // A long line: columns beyond 255 for the tabs that follow.
        for (uint32_t n = 200 + Below(150); n > 0; --n) text.push_back('-');
      } else {
        // An indent tab, a few characters and a line end: an indented line.
        text.push_back(0x1A);
        text.push_back('i');
        text.push_back(Below(2) == 0 ? 0x7F : 0xC1);
      }
    }
  }

 private:
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }

  std::mt19937 random_;
};

// A whole document: a random initial ruler, header and footer blocks and a
// body of several blocks, each text closed by its 0xDE.
inline ByteString GeneratedDocument(uint32_t seed) {
  TokenMix mix(seed);
  DocLayout layout;
  layout.ruler = mix.RandomRuler();
  mix.Append(layout.header, 120);
  layout.header.push_back(0xDE);
  mix.Append(layout.footer, 120);
  layout.footer.push_back(0xDE);
  mix.Append(layout.body, 2500);
  layout.body.push_back(0xDE);
  return Document(layout);
}

}  // namespace owtest

#endif
