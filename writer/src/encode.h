// Token encodings shared by the builder and the generator.
#ifndef OWWRITE_SRC_ENCODE_H
#define OWWRITE_SRC_ENCODE_H

#include <string>
#include <string_view>

namespace owwrite::encode {

// Printable bytes as themselves, every other byte behind the literal token.
void AppendText(std::string& out, std::string_view text);

// The font token and its font byte; throws Error above kMaxFont.
void AppendFont(std::string& out, unsigned font);

inline void AppendByte(std::string& out, unsigned char byte) {
  out.push_back(static_cast<char>(byte));
}

}  // namespace owwrite::encode

#endif  // OWWRITE_SRC_ENCODE_H
