/*
 * Runs all 256 codes of an encoding through CharacterFor and the UTF-8 encoder once, then serves
 * the stored result by reference.
 */
#include <string>

#include "owcodepage/utf8.h"

namespace owcodepage {
namespace {

Utf8Table MakeTable(Encoding encoding) {
  Utf8Table table;
  for (uint32_t code = 0; code < table.size(); ++code) {
    const char32_t character = CharacterFor(encoding, code);
    // Dropped codes keep the default entry, whose size is 0.
    if (character != kNoCharacter) table[code] = Utf8SequenceOf(character);
  }
  return table;
}

}  // namespace

Utf8Sequence Utf8SequenceOf(char32_t character) {
  std::string bytes;
  AppendUtf8(character, bytes);
  Utf8Sequence sequence;
  // Copies at most three bytes and adds no terminator; U+00E9 gives C3 A9 with size 2.
  bytes.copy(sequence.bytes, sizeof sequence.bytes);
  sequence.size = static_cast<uint8_t>(bytes.size());
  return sequence;
}

const Utf8Table& Utf8TableFor(Encoding encoding) {
  // Built on the first call; the order must match the indexes returned below.
  static const std::array<Utf8Table, 3> kTables = {MakeTable(Encoding::kCp437),
                                                   MakeTable(Encoding::kCp850),
                                                   MakeTable(Encoding::kLatin1)};
  switch (encoding) {
    case Encoding::kCp850:
      return kTables[1];
    case Encoding::kLatin1:
      return kTables[2];
    case Encoding::kCp437:
      break;
  }
  return kTables[0];
}

}  // namespace owcodepage
