// Encodings of the bytes a document stores, and their mapping to Unicode.
//
// Policy for codes that are not printable text:
//  - cp437, cp850: 0x01-0x1F and 0x7F become the glyphs DOS displays for
//    them (U+263A ... U+25BC, U+2302); 0x00 is dropped.
//  - latin1: 0x00-0x1F and 0x7F-0x9F are control codes and are dropped.
//  - codes above 0xFF are not document bytes (0xFFFF marks a document cut
//    right after a literal) and are dropped in every encoding.
#ifndef OWRENDER_CODE_PAGE_H
#define OWRENDER_CODE_PAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "owrender/export.h"

namespace owrender {

enum class Encoding { kCp437, kCp850, kLatin1 };

inline constexpr char32_t kNoCharacter = 0;

// "cp437", "cp850" or "latin1".
OWRENDER_API std::optional<Encoding> ParseEncoding(std::string_view name);
OWRENDER_API std::string_view EncodingName(Encoding encoding);

// The Unicode character for a reported character code, or kNoCharacter when
// the policy above drops it.
OWRENDER_API char32_t CharacterFor(Encoding encoding, uint32_t code);

OWRENDER_API void AppendUtf8(char32_t character, std::string& out);

}  // namespace owrender

#endif  // OWRENDER_CODE_PAGE_H
