/*
 * Looks up encoding names in one small table, in both directions, and inverts CharacterFor by
 * search instead of keeping a reverse table.
 */
#include "owcodepage/code_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace owcodepage {
namespace {

constexpr std::array<std::pair<std::string_view, Encoding>, 3> kEncodingNames = {{
    {"cp437", Encoding::kCp437},
    {"cp850", Encoding::kCp850},
    {"latin1", Encoding::kLatin1},
}};

}  // namespace

std::optional<Encoding> ParseEncoding(std::string_view name) {
  // Only the caller's letter is lowered, so the names in the table must be lower case.
  const auto same_letters = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  };
  for (const auto& [text, encoding] : kEncodingNames) {
    if (std::ranges::equal(name, text, same_letters)) return encoding;
  }
  return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) {
  for (const auto& [text, value] : kEncodingNames) {
    if (value == encoding) return text;
  }
  return {};
}

std::optional<uint8_t> CodeFor(Encoding encoding, char32_t character) {
  // Dropped codes also map to kNoCharacter, so without this test the search would return the first
  // dropped code.
  if (character == kNoCharacter) return std::nullopt;
  for (uint32_t code = 0; code <= 0xFF; ++code) {
    if (CharacterFor(encoding, code) == character) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace owcodepage
