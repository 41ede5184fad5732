// Encodings of the bytes a document stores, and their mapping to Unicode
// both ways.
//
// Policy for codes that are not printable text:
//  - cp437, cp850: 0x01-0x1F and 0x7F become the glyphs DOS displays for
//    them (U+263A ... U+25BC, U+2302); 0x00 is dropped.
//  - latin1: 0x00-0x1F and 0x7F-0x9F are control codes and are dropped.
//  - codes above 0xFF are not document bytes (0xFFFF marks a document cut
//    right after a literal) and are dropped in every encoding.
#ifndef OWCODEPAGE_CODE_PAGE_H
#define OWCODEPAGE_CODE_PAGE_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "owcodepage/export.h"

namespace owcodepage {

enum class Encoding { kCp437, kCp850, kLatin1 };

inline constexpr char32_t kNoCharacter = 0;

// "cp437", "cp850" or "latin1", in any case.
OWCODEPAGE_API std::optional<Encoding> ParseEncoding(std::string_view name);
OWCODEPAGE_API std::string_view EncodingName(Encoding encoding);

// The Unicode character for a reported character code, or kNoCharacter when
// the policy above drops it.
OWCODEPAGE_API char32_t CharacterFor(Encoding encoding, uint32_t code);

// The lowest code that CharacterFor turns into `character`; nullopt when no
// code of the encoding shows it.
OWCODEPAGE_API std::optional<uint8_t> CodeFor(Encoding encoding, char32_t character);

}  // namespace owcodepage

#endif  // OWCODEPAGE_CODE_PAGE_H
