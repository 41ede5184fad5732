#include "json_text.h"

#include <cstdint>

namespace owconvert::json {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  // The lead byte fixes the length and the smallest code that needs it. E2 82 AC gives 0x20AC,
  // above 0x800, so 3; E0 80 80 gives 0, an overlong form, so 0. The caller passes at least one
  // byte.
  const uint8_t lead = byte(0);
  std::size_t length = 0;
  uint32_t min = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // Encoded surrogates are refused, as are codes past the last one: F4 90 80 80 would be 0x110000.
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= min && code <= 0x10FFFF && !surrogate ? length : 0;
}

void AppendEscape(std::string& out, unsigned value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // The lead byte carries the top bits and each further byte six more: 0x20AC takes the
    // three-byte branch and becomes E2 82 AC.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Takes exactly one object, with nothing but blanks after it. A comma must be followed by
  // another quoted key, so a trailing one fails.
  std::optional<std::map<std::string, Value>> Object() {
    std::map<std::string, Value> object;
    if (!Take('{')) return std::nullopt;
    if (!Take('}')) {
      do {
        std::string key;
        if (!String(key) || !Take(':')) return std::nullopt;
        Value value;
        if (!AnyValue(value)) return std::nullopt;
        // A repeated key keeps its last value.
        object[key] = std::move(value);
      } while (Take(','));
      if (!Take('}')) return std::nullopt;
    }
    SkipSpace();
    if (pos_ != text_.size()) return std::nullopt;
    return object;
  }

 private:
  // Line breaks are not skipped, so the object has to stand on one line.
  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool Take(char c) {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool Word(std::string_view word) {
    SkipSpace();
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool Hex4(uint32_t& value) {
    // pos_ never passes the end of the text, so this subtraction cannot wrap.
    if (text_.size() - pos_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= static_cast<uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  bool Escape(std::string& out) {
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    uint32_t code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xDC80 && code <= 0xDCFF) {  // an escaped byte
      out += static_cast<char>(code & 0xFF);
      return true;
    }
    if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
      pos_ += 2;
      uint32_t low = 0;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
  }

  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else {
        out += c;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  bool Number(std::string& out) {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::string_view("0123456789+-.eE").find(text_[pos_]) !=
                                      std::string_view::npos) {
      ++pos_;
    }
    // The number stays text, its form unchecked. An empty run fails, which is also how AnyValue
    // rejects a character that begins no value.
    out = std::string(text_.substr(start, pos_ - start));
    return !out.empty();
  }

  bool AnyValue(Value& value) {
    SkipSpace();
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '"') {
      value.kind = Value::Kind::kString;
      return String(value.text);
    }
    // Arrays hold strings alone; a number or a nested array in one fails the parse.
    if (c == '[') {
      ++pos_;
      value.kind = Value::Kind::kStrings;
      if (Take(']')) return true;
      do {
        if (!String(value.strings.emplace_back())) return false;
      } while (Take(','));
      return Take(']');
    }
    // The value keeps its default state for null.
    if (Word("null")) return true;
    if (Word("true") || Word("false")) {
      value.kind = Value::Kind::kBool;
      // Word has moved past the match, so the last four characters are "true" or, after false,
      // "alse".
      value.flag = text_.substr(pos_ - 4, 4) == "true";
      return true;
    }
    value.kind = Value::Kind::kNumber;
    return Number(value.text);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte >= 0x80) {
      if (const std::size_t length = Utf8Length(text.substr(i)); length > 0) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        AppendEscape(out, 0xDC00u | byte);
        ++i;
      }
      continue;
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F)
          AppendEscape(out, byte);
        else
          out += static_cast<char>(byte);
    }
    ++i;
  }
  out += '"';
  return out;
}

std::optional<std::map<std::string, Value>> ParseFlatObject(std::string_view text) {
  // The result owns copies of its strings, so `text` need only last for the call.
  return Parser(text).Object();
}

}  // namespace owconvert::json
