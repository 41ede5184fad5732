#include "encode.h"

#include "owwrite/builder.h"
#include "owwrite/error.h"
#include "owwrite/tokens.h"

namespace owwrite::encode {

void AppendText(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsPrintable(byte)) AppendByte(out, token::kLiteral);
    out.push_back(c);
  }
}

void AppendFont(std::string& out, unsigned font) {
  if (font > kMaxFont) {
    throw Error("font " + std::to_string(font) + " is beyond the highest font, " +
                std::to_string(kMaxFont));
  }
  AppendByte(out, token::kFont);
  AppendByte(out, static_cast<unsigned char>(token::kFontBase + font));
}

}  // namespace owwrite::encode
