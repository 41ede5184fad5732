/*
 * Checks a text against the JSON grammar by recursive descent, without building any values. One
 * reader moves at_ forward through the text: Problem asks Value for a single value, Value picks a
 * method by the first byte, and Container calls back into Value for what it holds. A method that
 * fails returns false, which its callers pass up while the message waits in problem_.
 */
#include "json_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace owfuzz {
namespace {

// The JSON output nests a few levels deep; far deeper means a fault.
constexpr int kMaxDepth = 64;

// Keeps only a view, so the text must outlive the reader. Nothing resets at_, so a reader serves
// for one call of Problem.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::string Problem() {
    SkipSpace();
    if (!Value(0)) return problem_;
    SkipSpace();
    if (at_ != text_.size()) Fail("text after the document");
    return problem_;
  }

 private:
  bool Value(int depth) {
    // The outermost value has depth 0, so depth 64 still passes and 65 fails. This also bounds the
    // recursion.
    if (depth > kMaxDepth) return Fail("nested too deep");
    if (at_ == text_.size()) return Fail("a value expected, the text ended");
    switch (text_[at_]) {
      case '{':
        return Container(depth, '}', true);
      case '[':
        return Container(depth, ']', false);
      case '"':
        return String();
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number();
    }
  }

  // An object (members "name": value) or an array, from its opening byte.
  bool Container(int depth, char close, bool members) {
    ++at_;
    SkipSpace();
    // Only here may a container close without a value before it; after a comma the loop demands
    // another one, so "[1,]" fails.
    if (Take(close)) return true;
    for (;;) {
      if (members) {
        if (at_ == text_.size() || text_[at_] != '"')
          return Fail("a member's name expected");
        if (!String()) return false;
        SkipSpace();
        if (!Take(':')) return Fail("':' expected after a member's name");
        SkipSpace();
      }
      if (!Value(depth + 1)) return false;
      SkipSpace();
      if (Take(close)) return true;
      if (!Take(',')) return Fail("',' or the container's end expected");
      SkipSpace();
    }
  }

  bool String() {
    ++at_;
    while (at_ < text_.size()) {
      // Unsigned, since as a signed char a UTF-8 byte would be negative and pass for a control
      // character.
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return Fail("a control character in a string");
      if (c == '\\') {
        if (!Escape()) return false;
      } else if (c >= 0x80) {
        if (!Utf8Sequence()) return false;
      } else {
        ++at_;
      }
    }
    return Fail("a string not closed");
  }

  bool Escape() {
    ++at_;
    if (at_ == text_.size()) return Fail("an escape not finished");
    const char c = text_[at_++];
    if (c != 'u') {
      if (std::string_view("\"\\/bfnrt").find(c) == std::string_view::npos)
        return Fail("an unknown escape");
      return true;
    }
    for (int i = 0; i < 4; ++i, ++at_) {
      if (at_ == text_.size() || !IsHex(text_[at_]))
        return Fail("\\u without four hex digits");
    }
    return true;
  }

  // A UTF-8 sequence of two to four bytes, neither overlong nor a surrogate.
  bool Utf8Sequence() {
    const auto lead = static_cast<unsigned char>(text_[at_]);
    const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || at_ + size > text_.size()) return Fail("bad UTF-8");
    // The mask keeps the lead byte's payload: five bits for size 2, four for 3, three for 4. E2 82
    // AC starts with 2, then becomes 0x82 and 0x20AC.
    uint32_t code = lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
      const auto next = static_cast<unsigned char>(text_[at_ + i]);
      if ((next & 0xC0) != 0x80) return Fail("bad UTF-8");
      code = code << 6 | (next & 0x3F);
    }
    // Indexed by size, the least code that needs that many bytes. E0 80 AF gives 0x2F, below
    // 0x800, and is refused as overlong.
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return Fail("bad UTF-8");
    // Moves only after success, so a failure reports the position of the lead byte.
    at_ += size;
    return true;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  bool Number() {
    Take('-');
    // A leading zero stands alone: of "01" only the 0 is taken, and the caller then fails on the
    // 1.
    if (!Take('0') && !Digits()) return Fail("a value expected");
    if (Take('.') && !Digits()) return Fail("digits expected after '.'");
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return Fail("digits expected in an exponent");
    }
    return true;
  }

  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool Word(std::string_view word) {
    // Near the end substr gives a shorter piece, so a cut word such as "tru" just compares
    // unequal.
    if (text_.substr(at_, word.size()) != word) return Fail("a value expected");
    at_ += word.size();
    return true;
  }

  static bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  // Consumes the byte only on a match, which lets callers use it to test for optional parts.
  bool Take(char c) {
    if (at_ == text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  void SkipSpace() {
    while (at_ < text_.size() &&
           std::string_view(" \t\n\r").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }
  // Returns false so that callers can fail in one statement. The first message stays, with the
  // position where it arose.
  bool Fail(std::string_view what) {
    if (problem_.empty())
      problem_ = std::string(what) + " at byte " + std::to_string(at_);
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string problem_;
};

}  // namespace

std::string JsonProblem(std::string_view json) { return JsonReader(json).Problem(); }

}  // namespace owfuzz
