/*
 * Turns line-based markup into document bytes, or into a single error with its line and column. A
 * Parser takes the text line by line, treats each line as a directive or as text, and drives one
 * DocumentBuilder; the free functions turn words into numbers, bytes and rulers. Problems travel
 * as a thrown Failure that knows only its column, and At converts builder errors into one.
 * ParseMarkup catches it and adds the parser's current line, so parsing stops at the first
 * problem.
 */
#include "owwrite/markup.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "owcodepage/code_page.h"
#include "owcodepage/utf8.h"
#include "owwrite/builder.h"

namespace owwrite {
namespace {

// Offsets that `.at` may name; keeps a typo from asking for gigabytes.
constexpr uint64_t kMaxPatchOffset = uint64_t{16} << 20;

// A problem at a column of the current line.
struct Failure {
  // Counted from 1 in bytes, so a two-byte UTF-8 character takes up two columns.
  std::size_t column;
  std::string message;
};

// The text is a view into the markup, so a Word must not outlive it.
struct Word {
  std::string_view text;
  std::size_t column;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits `text`, which starts at `column`, at blanks.
std::vector<Word> SplitWords(std::string_view text, std::size_t column) {
  // Runs of blanks count as one separator, so no word is empty and blank text gives an empty list.
  // ".at 10 4D" from column 1 yields words at columns 1, 5 and 8.
  std::vector<Word> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsBlank(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    words.push_back({text.substr(start, pos - start), column + start});
  }
  return words;
}

// Upper-case hexadecimal, at least `digits` digits.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A decimal number, or hexadecimal after "0x".
uint64_t ParseNumber(const Word& word, uint64_t max, std::string_view what) {
  std::string_view digits = word.text;
  int base = 10;
  // from_chars does not take the "0x" itself, so it is removed here. A bare "0x" stays decimal and
  // is then refused because parsing stops at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  const auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // Leftover characters are tested before the range, so "12x" is not a number. For a value beyond
  // 64 bits from_chars still consumes every digit, so that case falls through to the range
  // message.
  if (digits.empty() || ec == std::errc::invalid_argument ||
      end != digits.data() + digits.size()) {
    throw Failure{word.column,
                  std::string(what) + " must be a number, not " + Quoted(word.text)};
  }
  if (ec == std::errc::result_out_of_range || value > max) {
    throw Failure{word.column, std::string(what) + " " + std::string(word.text) +
                                   " is above " + std::to_string(max)};
  }
  return value;
}

// Two hexadecimal digits.
uint8_t ParseHexByte(const Word& word) {
  unsigned value = 0;
  const auto [end, ec] =
      std::from_chars(word.text.data(), word.text.data() + word.text.size(), value, 16);
  // The length test is needed because from_chars would also take "4" or "04D"; only a form such as
  // "4D" passes.
  if (word.text.size() != 2 || ec != std::errc() ||
      end != word.text.data() + word.text.size()) {
    throw Failure{word.column,
                  "expected a byte as two hex digits, not " + Quoted(word.text)};
  }
  return static_cast<uint8_t>(value);
}

// Each word from `first` on is one byte, so "1B 40" gives two bytes while "1B40" is refused. An
// empty list is an error at `column_if_none`.
std::string ParseHexBytes(const std::vector<Word>& words, std::size_t first,
                          std::size_t column_if_none) {
  if (words.size() <= first) throw Failure{column_if_none, "expected hex bytes"};
  std::string bytes;
  for (std::size_t i = first; i < words.size(); ++i) {
    bytes.push_back(static_cast<char>(ParseHexByte(words[i])));
  }
  return bytes;
}

// "spacing=N stops=A,B,C width=N", each optional.
Ruler ParseRuler(const std::vector<Word>& words) {
  // A setting that is left out keeps the default of Ruler, and a repeated one replaces the earlier
  // value. The loop starts at 1 because word 0 is the directive.
  Ruler ruler;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const Word& word = words[i];
    const std::size_t eq = word.text.find('=');
    if (eq == std::string_view::npos) {
      throw Failure{word.column,
                    "expected spacing=, stops= or width=, not " + Quoted(word.text)};
    }
    const std::string_view key = word.text.substr(0, eq);
    // Points errors at the value, not the key: for "width=80" at column 8 the value starts at 8 +
    // 5 + 1 = 14.
    const Word value{word.text.substr(eq + 1), word.column + eq + 1};
    if (key == "spacing") {
      // The 0xFFFF limit only makes the narrowing lossless; whether the settings suit each other
      // is not checked here.
      ruler.spacing = static_cast<uint16_t>(ParseNumber(value, 0xFFFF, "spacing"));
    } else if (key == "width") {
      ruler.width = static_cast<uint16_t>(ParseNumber(value, 0xFFFF, "width"));
    } else if (key == "stops") {
      ruler.stops.clear();
      std::size_t start = 0;
      // With <= an empty last piece is still parsed and refused, as in "8," or a bare "stops=".
      // "8,16" is read from 0 and from 2, then start becomes 5, past the size of 4, and the loop
      // ends.
      while (start <= value.text.size()) {
        std::size_t comma = value.text.find(',', start);
        if (comma == std::string_view::npos) comma = value.text.size();
        const Word stop{value.text.substr(start, comma - start), value.column + start};
        ruler.stops.push_back(static_cast<uint16_t>(ParseNumber(stop, 0xFFFF, "stop")));
        start = comma + 1;
      }
    } else {
      throw Failure{word.column,
                    "unknown ruler setting " + Quoted(key) + " (spacing, stops, width)"};
    }
  }
  return ruler;
}

Section ParseSection(const Word& word) {
  for (const Section section : {Section::kHeader, Section::kFooter, Section::kBody}) {
    if (word.text == SectionName(section)) return section;
  }
  throw Failure{word.column, "expected header, footer or body, not " + Quoted(word.text)};
}

// `count` includes the command's own name, and `words` must not be empty. A surplus word is
// reported where it stands, a missing one at `end_column`.
void ExpectCount(const std::vector<Word>& words, std::size_t count,
                 std::size_t end_column) {
  if (words.size() > count) {
    throw Failure{words[count].column, "unexpected " + Quoted(words[count].text)};
  }
  if (words.size() < count) {
    throw Failure{end_column, "missing argument after " + Quoted(words.back().text)};
  }
}

// Commands without arguments.
struct SimpleCommand {
  std::string_view name;
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constexpr.
  void (*write)(DocumentBuilder&);
  bool ends_paragraph;  // a line ending with it gets no paragraph end
};

constexpr SimpleCommand kSimpleCommands[] = {
    {"b", [](DocumentBuilder& d) { d.Toggle(Attribute::kBold); }, false},
    {"u", [](DocumentBuilder& d) { d.Toggle(Attribute::kUnderline); }, false},
    {"i", [](DocumentBuilder& d) { d.Toggle(Attribute::kItalic); }, false},
    {"s", [](DocumentBuilder& d) { d.Toggle(Attribute::kStrike); }, false},
    {"center", [](DocumentBuilder& d) { d.Center(); }, false},
    {"tab", [](DocumentBuilder& d) { d.Tab(); }, false},
    {"indent", [](DocumentBuilder& d) { d.IndentTab(); }, false},
    {"plaintab", [](DocumentBuilder& d) { d.PlainTab(); }, false},
    {"special", [](DocumentBuilder& d) { d.SpecialChar(); }, false},
    {".", [](DocumentBuilder& d) { d.Text("."); }, false},
    {"br", [](DocumentBuilder& d) { d.LineEnd(); }, true},
    {"soft", [](DocumentBuilder& d) { d.SoftLineEnd(); }, true},
    {"p", [](DocumentBuilder& d) { d.ParagraphEnd(); }, true},
};

// Serves one markup text: the builder, the line count and the code page carry over from line to
// line, and Run does not reset them.
class Parser {
 public:
  std::string Run(std::string_view markup) {
    while (!markup.empty()) {
      // Raised before the line is handled, so a Failure thrown from it is reported with the right
      // line. A newline at the very end adds no further line: "a\n\nb\n" counts three.
      ++line_number_;
      std::size_t newline = markup.find('\n');
      std::string_view line = markup.substr(0, newline);
      markup.remove_prefix(newline == std::string_view::npos ? markup.size()
                                                             : newline + 1);
      // Lets markup with CRLF line ends parse like markup with bare newlines.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Line(line);
    }
    return doc_.Build();
  }

  std::size_t line_number() const { return line_number_; }

 private:
  // Runs a builder call, blaming `column` for any Error it throws.
  template <typename Call>
  void At(std::size_t column, Call&& call) {
    try {
      call();
    } catch (const Error& error) {
      throw Failure{column, error.what()};
    }
  }

  void Line(std::string_view line) {
    // Only a lower-case letter or '#' after the dot makes a directive, so "..." and ".5" are text.
    // Text that would look like a directive can start with {.} instead. Lines beginning ".#" are
    // skipped and add no paragraph end.
    if (line.size() >= 2 && line[0] == '.' &&
        ((line[1] >= 'a' && line[1] <= 'z') || line[1] == '#')) {
      if (line[1] != '#') Directive(line);
      return;
    }
    TextLine(line);
  }

  void Directive(std::string_view line) {
    const std::vector<Word> words = SplitWords(line, 1);
    const std::string_view name = words[0].text;
    // One past the last character, where a missing argument would have begun.
    const std::size_t end_column = line.size() + 1;
    if (name == ".header" || name == ".footer" || name == ".body") {
      ExpectCount(words, 1, end_column);
      doc_.In(ParseSection({name.substr(1), 2}));
    } else if (name == ".initial-ruler" || name == ".ruler") {
      const Ruler ruler = ParseRuler(words);
      if (name == ".ruler") {
        At(1, [&] { doc_.ChangeRuler(ruler); });
      } else if (initial_ruler_line_ != 0) {
        throw Failure{1, "the initial ruler was already set on line " +
                             std::to_string(initial_ruler_line_)};
      } else {
        At(1, [&] { doc_.SetInitialRuler(ruler); });
        // Set only after the builder accepted the ruler. Lines count from 1, so 0 can stand for
        // "not set yet".
        initial_ruler_line_ = line_number_;
      }
    } else if (name == ".encoding") {
      ExpectCount(words, 2, end_column);
      const std::optional<owcodepage::Encoding> encoding =
          owcodepage::ParseEncoding(words[1].text);
      if (!encoding) {
        throw Failure{words[1].column, "unknown code page " + Quoted(words[1].text) +
                                           " (cp437, cp850, latin1)"};
      }
      // Affects the lines that follow; characters converted earlier keep their bytes.
      encoding_ = *encoding;
    } else if (name == ".noend") {
      ExpectCount(words, 2, end_column);
      doc_.OmitEnd(ParseSection(words[1]));
    } else if (name == ".cut") {
      ExpectCount(words, 2, end_column);
      doc_.CutAt(ParseNumber(words[1], UINT64_MAX, "size"));
    } else if (name == ".at") {
      if (words.size() < 2) throw Failure{end_column, "missing offset after '.at'"};
      const uint64_t offset = ParseNumber(words[1], kMaxPatchOffset, "offset");
      doc_.Overwrite(offset, ParseHexBytes(words, 2, end_column));
    } else {
      throw Failure{1, "unknown directive " + Quoted(name)};
    }
  }

  void TextLine(std::string_view line) {
    bool ended = false;  // the line's last item ended the paragraph itself
    std::size_t pos = 0;
    while (pos < line.size()) {
      const std::size_t column = pos + 1;
      const char c = line[pos];
      // Reset for each item, so just the last one counts: "x{br}" gets no paragraph end, "{br}x"
      // does.
      ended = false;
      // Must come before the command case, which would otherwise take the second brace as part of
      // a command.
      if (c == '{' && pos + 1 < line.size() && line[pos + 1] == '{') {
        At(column, [&] { doc_.Text("{"); });
        pos += 2;
      } else if (c == '{') {
        const std::size_t close = line.find('}', pos);
        if (close == std::string_view::npos) {
          throw Failure{column, "'{' without '}'; write '{{' for a brace"};
        }
        const std::string_view body = line.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        // `pos` is already past the closing brace, so the comparison tells whether the command is
        // the last item on its line.
        ended = Command(body, column, pos == line.size());
      } else if (c == '\t') {
        At(column, [&] { doc_.Tab(); });
        ++pos;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        // Nothing else in this branch moves `pos`, so the loop relies on DecodeUtf8 to step past
        // the character.
        const std::optional<char32_t> character = owcodepage::DecodeUtf8(line, pos);
        if (!character) {
          throw Failure{pos + 1, "invalid UTF-8 byte 0x" +
                                     Hex(static_cast<unsigned char>(c), 2) +
                                     "; write {lit XX} for a byte of the document"};
        }
        const std::optional<uint8_t> byte = owcodepage::CodeFor(encoding_, *character);
        if (!byte) {
          throw Failure{column, "character U+" + Hex(*character, 4) +
                                    " is not in code page " +
                                    std::string(owcodepage::EncodingName(encoding_)) +
                                    "; write {lit XX} for a byte of the document"};
        }
        At(column, [&] { doc_.Literal(*byte); });
      } else {
        // Passing one byte at a time lets a refusal by the builder be blamed on the exact column.
        At(column, [&] { doc_.Text(line.substr(pos, 1)); });
        ++pos;
      }
    }
    // An empty line skips the loop and arrives here with `ended` false, so it asks for a paragraph
    // end too.
    if (!ended) At(line.size() + 1, [&] { doc_.ParagraphEnd(); });
  }

  // One {command}; returns true when it ends the paragraph itself.
  bool Command(std::string_view body, std::size_t column, bool ends_line) {
    const std::vector<Word> words = SplitWords(body, column + 1);
    if (words.empty()) throw Failure{column, "empty command '{}'"};
    const std::string_view name = words[0].text;
    // The column of the closing brace: "{font}" at column 1 gives 1 + 4 + 1 = 6.
    const std::size_t end_column = column + body.size() + 1;
    // The table is searched first, so a name in it would hide a branch of the same name below.
    for (const SimpleCommand& command : kSimpleCommands) {
      if (name != command.name) continue;
      ExpectCount(words, 1, end_column);
      At(column, [&] { command.write(doc_); });
      return command.ends_paragraph;
    }
    if (name == "join") {
      ExpectCount(words, 1, end_column);
      // {join} writes nothing; its true result merely suppresses the paragraph end, so the next
      // line continues the paragraph. Followed by another item, that result would be reset and
      // lost.
      if (!ends_line) throw Failure{column, "{join} must end its line"};
      return true;
    } else if (name == "font") {
      ExpectCount(words, 2, end_column);
      // The limit is applied here so that the error points at the number and not at the opening
      // brace.
      const auto font = static_cast<unsigned>(ParseNumber(words[1], kMaxFont, "font"));
      At(column, [&] { doc_.Font(font); });
    } else if (name == "lit") {
      ExpectCount(words, 2, end_column);
      const uint8_t byte = ParseHexByte(words[1]);
      At(column, [&] { doc_.Literal(byte); });
    } else if (name == "raw") {
      const std::string bytes = ParseHexBytes(words, 1, end_column);
      At(column, [&] { doc_.Raw(bytes); });
    } else {
      throw Failure{column, "unknown command " + Quoted("{" + std::string(body) + "}")};
    }
    return false;
  }

  DocumentBuilder doc_;
  std::size_t line_number_ = 0;
  std::size_t initial_ruler_line_ = 0;
  owcodepage::Encoding encoding_ = owcodepage::Encoding::kCp437;
};

}  // namespace

std::string MarkupError::ToString() const {
  return std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

MarkupResult ParseMarkup(std::string_view markup) {
  // Declared outside the try block because the handler reads the line number from it.
  Parser parser;
  MarkupResult result;
  try {
    // Assigned only once Run has finished, so a failure does not hand back a partial document.
    result.document = parser.Run(markup);
  } catch (const Failure& failure) {
    result.error = MarkupError{parser.line_number(), failure.column, failure.message};
  }
  return result;
}

}  // namespace owwrite
