/*
 * Turns text and font numbers into document bytes, appending to the caller's string so that
 * successive calls build up a document in order.
 */
#include "encode.h"

#include "owformat/facts.h"
#include "owwrite/builder.h"
#include "owwrite/error.h"

namespace owwrite::encode {

namespace token = owformat::token;

void AppendText(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!owformat::IsCharacter(byte)) AppendByte(out, token::kLiteral);
    out.push_back(c);
  }
}

void AppendFont(std::string& out, unsigned font) {
  // Checked before the first append, so a refused font leaves `out` unchanged.
  if (font > kMaxFont) {
    throw Error("font " + std::to_string(font) + " is beyond the highest font, " +
                std::to_string(kMaxFont));
  }
  AppendByte(out, token::kFont);
  AppendByte(out, static_cast<unsigned char>(owformat::kFontBase + font));
}

}  // namespace owwrite::encode
