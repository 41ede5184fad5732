#include "markdown/inline_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "markdown/special_bytes.h"

namespace owrender {
namespace {

using Flank = MarkdownInlineWriter::Flank;
using Styles = MarkdownInlineWriter::Styles;

constexpr Styles kStrike = MarkdownInlineWriter::kStrike;
constexpr Styles kBold = MarkdownInlineWriter::kBold;
constexpr Styles kItalic = MarkdownInlineWriter::kItalic;
constexpr Styles kStars = kBold | kItalic;  // the styles delimited by `*`
constexpr std::array<Styles, 3> kOpeningOrder = {kStrike, kBold, kItalic};
constexpr std::array<Styles, 3> kStarsFirst = {kBold, kItalic, kStrike};
// A style change between words writes at most three delimiters on each side
// of its spaces.
constexpr uint32_t kQuickSpaces = 16;
constexpr std::size_t kQuickBytes = 2 * 3 + kQuickSpaces + 2 * 3;

std::string_view DelimiterOf(Styles style) {
  switch (style) {
    case kStrike:
      return "~~";
    case kBold:
      return "**";
    default:
      return "*";
  }
}

// Writes the style's delimiter into room for two bytes and returns its end.
[[gnu::always_inline]] inline char* PutDelimiter(char* at, Styles style) {
  const char c = style == kStrike ? '~' : '*';
  at[0] = c;
  at[1] = c;
  return at + (style == kItalic ? 1 : 2);
}

// What a byte needs inside text.
enum Escape : uint8_t {
  kKeep,        // nothing
  kAlways,      // a backslash: it could start markup anywhere
  kAmpersand,   // a backslash if a name or '#' follows: an entity
  kUnderscore,  // a backslash unless it stands inside a word
  kColon,       // a backslash before "//": a bare URL would become a link
  kDot,         // a backslash after "www": so would a bare host name
};

constexpr std::array<uint8_t, 256> kEscapes = [] {
  std::array<uint8_t, 256> escapes{};
  for (const char c : kSpecialBytes) escapes[static_cast<unsigned char>(c)] = kAlways;
  escapes['&'] = kAmpersand;
  escapes['_'] = kUnderscore;
  escapes[':'] = kColon;
  escapes['.'] = kDot;
  return escapes;
}();

Flank FlankOf(char c) { return MarkdownInlineWriter::FlankOf(c); }

bool IsAlphanumeric(char c) { return FlankOf(c) == Flank::kAlphanumeric; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether text[i], an escape of kind `escape`, needs its backslash where it
// stands; its neighbours beyond `text` are not known, so a character that
// needs one there gets it.
bool NeedsBackslash(uint8_t escape, std::string_view text, std::size_t i) {
  switch (escape) {
    case kAmpersand:
      return i + 1 == text.size() || IsAlphanumeric(text[i + 1]) || text[i + 1] == '#';
    case kUnderscore:
      return i == 0 || i + 1 == text.size() || !IsAlphanumeric(text[i - 1]) ||
             !IsAlphanumeric(text[i + 1]);
    case kColon:
      return text.substr(i + 1, 2) == "//";
    case kDot:
      return i >= 3 && (text[i - 3] | 0x20) == 'w' && (text[i - 2] | 0x20) == 'w' &&
             (text[i - 1] | 0x20) == 'w';
    default:
      return true;
  }
}

// The flanking rules of CommonMark, for a delimiter run between `before`
// and `after`, answered only where every reading of kOther agrees.
bool SurelyLeftFlanking(Flank before, Flank after) {
  return after != Flank::kSpace &&
         (after == Flank::kAlphanumeric || before == Flank::kSpace ||
          before == Flank::kPunctuation);
}
bool SurelyRightFlanking(Flank before, Flank after) {
  return before != Flank::kSpace &&
         (before == Flank::kAlphanumeric || after == Flank::kSpace ||
          after == Flank::kPunctuation);
}
bool MaybeRightFlanking(Flank before, Flank after) {
  return before != Flank::kSpace &&
         (before != Flank::kPunctuation || after != Flank::kAlphanumeric);
}

// A space that CommonMark would strip at a line's start or end.
constexpr std::string_view kSpaceEntity = "&#32;";

// Whitespace to the emphasis rules: the space and U+00A0 (the special mark).
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool MayStartSpace(char c) { return c == ' ' || c == kNoBreakSpace[0]; }

std::size_t LeadingSpace(std::string_view text) {
  if (text.empty() || !MayStartSpace(text.front())) return 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, 2) == kNoBreakSpace) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// Where the first whitespace is, or the size.
std::size_t FirstSpace(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text.substr(i, 2) == kNoBreakSpace) return i;
  }
  return text.size();
}

std::size_t TrailingSpace(std::string_view text) {
  if (text.back() != ' ' && text.back() != kNoBreakSpace[1]) return 0;
  std::size_t n = text.size();
  while (n > 0) {
    if (text[n - 1] == ' ') {
      --n;
    } else if (n >= 2 && text.substr(n - 2, 2) == kNoBreakSpace) {
      n -= 2;
    } else {
      break;
    }
  }
  return text.size() - n;
}

}  // namespace

void MarkdownInlineWriter::Begin(bool paragraph) {
  paragraph_ = paragraph;
  line_start_ = true;
  digits_only_ = false;
  breaks_ = 0;
  gap_.Clear();
  depth_ = 0;
  open_styles_ = 0;
  last_ = Flank::kSpace;
}

void MarkdownInlineWriter::StyledText(std::string_view text,
                                      owmodel::AttributeSet attributes) {
  if (breaks_ > 0) WriteBreaks();
  const Styles wanted = StylesOf(attributes);
  for (;;) {
    const std::size_t begin = LeadingSpace(text);
    if (begin > 0) {
      AddToGap(text.substr(0, begin));
      text.remove_prefix(begin);
    }
    if (text.empty()) return;
    const std::size_t text_end = text.size() - TrailingSpace(text);
    std::size_t end = text_end;
    if (wanted != open_styles_) {
      if (!ChangeBetweenWords(wanted)) {
        ChangeStyles(wanted, FlankOf(text.front()));
        // Styles the change could not reach are set at the next space.
        if (open_styles_ != wanted) end = std::min(end, FirstSpace(text));
      }
    } else if (!gap_.empty()) {
      WriteGap();
    }
    std::string_view middle = text.substr(0, end);
    last_ = FlankOf(middle.back());
    if (paragraph_ && (line_start_ || digits_only_)) WriteLineStart(middle);
    WriteEscaped(middle);
    line_start_ = false;
    if (end == text_end) {
      // Only the trailing whitespace is left.
      if (end < text.size()) AddToGap(text.substr(end));
      return;
    }
    text.remove_prefix(end);
  }
}

[[gnu::always_inline]] inline void MarkdownInlineWriter::AddToGap(
    std::string_view whitespace) {
  if (whitespace.size() == 1 && whitespace.front() == ' ') {
    ++gap_.spaces;
  } else {
    gap_.Add(whitespace);
  }
}

void MarkdownInlineWriter::Spaces(uint32_t count) {
  WriteBreaks();
  gap_.spaces += count;
}

void MarkdownInlineWriter::LineBreak() {
  EndLine();
  ++breaks_;
}

void MarkdownInlineWriter::End() {
  EndLine();
  breaks_ = 0;
}

[[gnu::always_inline]] inline void MarkdownInlineWriter::WriteDelimiter(Styles style) {
  out_.Commit(PutDelimiter(out_.Reserve(2), style));
}

[[gnu::always_inline]] inline void MarkdownInlineWriter::Pop() {
  const Styles style = open_[--depth_];
  WriteDelimiter(style);
  open_styles_ = static_cast<Styles>(open_styles_ & ~style);
}

[[gnu::always_inline]] inline void MarkdownInlineWriter::Push(Styles style) {
  WriteDelimiter(style);
  open_[depth_++] = style;
  open_styles_ |= style;
}

void MarkdownInlineWriter::WriteBreaks() {
  for (; breaks_ > 0; --breaks_) out_.Append("\\\n");
}

// Closing delimiters hold at a line's end: what follows is whitespace, the
// end, or punctuation (a hard break's backslash, an entity's '&').
void MarkdownInlineWriter::EndLine() {
  while (depth_ > 0) Pop();
  if (gap_.spaces > 0) {
    --gap_.spaces;
    WriteGap();
    out_.Append(kSpaceEntity);
  } else {
    WriteGap();
  }
  line_start_ = true;
  digits_only_ = false;
  last_ = Flank::kSpace;
}

[[gnu::always_inline]] inline std::size_t MarkdownInlineWriter::KeptOpen(
    Styles wanted, Styles& kept) const {
  std::size_t keep = 0;
  kept = 0;
  for (; keep < depth_ && (open_[keep] & wanted) != 0; ++keep) kept |= open_[keep];
  return keep;
}

// Between words, with plain spaces in the gap, every delimiter flanks as it
// should (ChangeStyles says why) when no `*` style stays open: the closing
// delimiters, the spaces and the opening ones are written in one step.
[[gnu::always_inline]] inline bool MarkdownInlineWriter::ChangeBetweenWords(
    Styles wanted) {
  if (line_start_ || gap_.spaces == 0 || gap_.spaces > kQuickSpaces ||
      !gap_.other.empty()) {
    return false;
  }
  Styles kept;
  const std::size_t keep = KeptOpen(wanted, kept);
  if ((kept & kStars) != 0) return false;
  char* at = out_.Reserve(kQuickBytes);
  while (depth_ > keep) at = PutDelimiter(at, open_[--depth_]);
  std::memset(at, ' ', kQuickSpaces);
  at += gap_.spaces;
  gap_.spaces = 0;
  digits_only_ = false;
  const Styles opening = static_cast<Styles>(wanted & ~kept);
  for (const Styles style : kOpeningOrder) {
    if ((opening & style) == 0) continue;
    at = PutDelimiter(at, style);
    open_[depth_++] = style;
  }
  open_styles_ = wanted;
  out_.Commit(at);
  return true;
}

void MarkdownInlineWriter::ChangeStyles(Styles wanted, Flank first) {
  // The open styles from the outermost that stay open.
  Styles kept;
  const std::size_t keep = KeptOpen(wanted, kept);
  const Styles opening = static_cast<Styles>(wanted & ~kept);
  if (!gap_.empty() || line_start_) {
    // Closed after text and before whitespace, opened after whitespace and
    // before text: every such delimiter flanks as it should, unless a `*`
    // run after a `~~` one could close a `*` style kept open; then the
    // stars open first.
    while (depth_ > keep) Pop();
    WriteGap();
    if ((kept & kStars) == 0) {
      for (const Styles style : kOpeningOrder) {
        if ((opening & style) != 0) Push(style);
      }
    } else if (opening != 0 && !TryDelimiters(depth_, opening, Flank::kSpace, first)) {
      TryDelimiters(depth_, opening, Flank::kSpace, first, /*stars_first=*/true);
    }
    return;
  }
  // Inside a word: the change as a whole, or only its closing, or only
  // its opening with the open styles kept, whichever flanks as it should.
  if (TryDelimiters(keep, opening, last_, first)) return;
  if (keep < depth_ && TryDelimiters(keep, 0, last_, first)) return;
  if (const Styles more = static_cast<Styles>(wanted & ~open_styles_); more != 0) {
    TryDelimiters(depth_, more, last_, first);
  }
}

// A parser takes a run of one delimiter character as a whole: a run that
// would both close and open is refused, each run must flank on the side it
// acts, and a `*` run that opens must not be able to close while another
// `*` style is open, or it could be taken for that style's end. cmark-gfm
// looks past `~` for the neighbours of a `*` run, so a `*` run must hold
// both with its own neighbours and with those beyond the `~~` runs beside
// it.
bool MarkdownInlineWriter::TryDelimiters(std::size_t keep, Styles opening, Flank before,
                                         Flank after, bool stars_first) {
  struct Run {
    char c;  // its delimiter character
    bool closes;
  };
  std::array<Run, 6> runs{};
  std::size_t count = 0;
  auto add = [&](Styles style, bool closes) {
    const char c = DelimiterOf(style).front();
    if (count == 0 || runs[count - 1].c != c) {
      runs[count++] = {c, closes};
    } else if (runs[count - 1].closes != closes) {
      return false;  // one run would both close and open
    }
    return true;
  };
  for (std::size_t i = depth_; i-- > keep;) {
    if (!add(open_[i], true)) return false;
  }
  for (const Styles style : stars_first ? kStarsFirst : kOpeningOrder) {
    if ((opening & style) != 0 && !add(style, false)) return false;
  }
  Styles stars_below = 0;
  for (std::size_t i = 0; i < keep; ++i) stars_below |= open_[i] & kStars;

  // The neighbour of run i on one side, next to it or beyond `~~` runs.
  auto left_of = [&](std::size_t i, bool past_tildes) {
    while (i > 0 && past_tildes && runs[i - 1].c == '~') --i;
    return i > 0 ? Flank::kPunctuation : before;
  };
  auto right_of = [&](std::size_t i, bool past_tildes) {
    while (i + 1 < count && past_tildes && runs[i + 1].c == '~') ++i;
    return i + 1 < count ? Flank::kPunctuation : after;
  };
  for (std::size_t i = 0; i < count; ++i) {
    for (const bool past_tildes : {false, runs[i].c == '*'}) {
      const Flank left = left_of(i, past_tildes);
      const Flank right = right_of(i, past_tildes);
      const bool holds = runs[i].closes ? SurelyRightFlanking(left, right)
                                        : SurelyLeftFlanking(left, right) &&
                                              !(runs[i].c == '*' && stars_below != 0 &&
                                                MaybeRightFlanking(left, right));
      if (!holds) return false;
    }
  }
  while (depth_ > keep) Pop();
  for (const Styles style : stars_first ? kStarsFirst : kOpeningOrder) {
    if ((opening & style) != 0) Push(style);
  }
  return true;
}

void MarkdownInlineWriter::Gap::Add(std::string_view whitespace) {
  if (whitespace.find(kNoBreakSpace[0]) == std::string_view::npos) {
    spaces += static_cast<uint32_t>(whitespace.size());
    return;
  }
  other.append(spaces, ' ');
  other.append(whitespace);
  const std::size_t last = other.find_last_not_of(' ');
  spaces = static_cast<uint32_t>(other.size() - (last + 1));
  other.resize(last + 1);
}

[[gnu::always_inline]] inline void MarkdownInlineWriter::WriteGap() {
  if (gap_.empty()) return;
  std::string_view other = gap_.other;
  uint32_t spaces = gap_.spaces;
  // A line's first space would be stripped.
  if (line_start_ && other.empty()) {
    out_.Append(kSpaceEntity);
    --spaces;
  } else if (line_start_ && other.front() == ' ') {
    out_.Append(kSpaceEntity);
    other.remove_prefix(1);
  }
  if (!other.empty()) out_.Append(other);
  out_.AppendSpaces(spaces);
  gap_.Clear();
  line_start_ = false;
  digits_only_ = false;
}

// What a paragraph line must not start with: a heading, block quote, list
// item, thematic break, setext underline or table delimiter row. Digits that begin the
// line may come in several pieces, so the '.' or ')' after them is looked for while the
// line holds nothing else.
void MarkdownInlineWriter::WriteLineStart(std::string_view& text) {
  if (line_start_) {
    const char c = text.front();
    if (c == '#' || c == '>' || c == '-' || c == '+' || c == '=' || c == ':') {
      out_.Append('\\');
      out_.Append(c);
      text.remove_prefix(1);
      return;
    }
  }
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  digits_only_ = digits == text.size() && (digits > 0 || digits_only_);
  if (digits < text.size() && (text[digits] == '.' || text[digits] == ')') &&
      (digits > 0 || !line_start_)) {
    out_.Append(text.substr(0, digits));
    out_.Append('\\');
    text.remove_prefix(digits);
  }
}

void MarkdownInlineWriter::FindSpecials(std::string_view text) {
  text_ = text;
  specials_.clear();
  next_special_ = 0;
  for (std::size_t i = FindSpecialByte(text, 0); i < text.size();
       i = FindSpecialByte(text, i + 1)) {
    specials_.push_back(i);
  }
}

// put(bytes) for the text's stretches between the bytes that need a
// backslash, and for each backslash.
template <typename Put>
void MarkdownInlineWriter::EachEscaped(std::string_view text, std::size_t offset,
                                       Put put) {
  std::size_t plain = 0;  // start of the bytes not yet written
  for (; next_special_ < specials_.size() &&
         specials_[next_special_] < offset + text.size();
       ++next_special_) {
    const std::size_t i = specials_[next_special_] - offset;
    if (!NeedsBackslash(kEscapes[static_cast<unsigned char>(text[i])], text, i)) continue;
    put(text.substr(plain, i - plain));
    put(std::string_view("\\"));
    plain = i;  // the character follows its backslash
  }
  put(text.substr(plain));
}

void MarkdownInlineWriter::WriteSpecials(std::string_view text, std::size_t offset) {
  EachEscaped(text, offset, [&](std::string_view bytes) { out_.Append(bytes); });
}

char* MarkdownInlineWriter::PutSpecialsAt(char* at, std::string_view text,
                                          std::size_t offset) {
  EachEscaped(text, offset,
              [&](std::string_view bytes) { at = OutputBuffer::PutAt(at, bytes); });
  return at;
}

// A line's first and last spaces are kept as entities: those before the
// text from the first (WriteGap), those after it to the last (EndLine).
char* MarkdownInlineWriter::PutEdgedCellAt(char* at, std::string_view text) {
  const std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
  if (lead == text.size()) {
    at = OutputBuffer::PutAt(at, kSpaceEntity);
    if (lead == 1) return at;
    std::memset(at, ' ', lead - 2);
    return OutputBuffer::PutAt(at + lead - 2, kSpaceEntity);
  }
  const std::size_t trail = text.size() - 1 - text.find_last_not_of(' ');
  const std::string_view words = text.substr(lead, text.size() - lead - trail);
  if (words.starts_with(kNoBreakSpace) || words.ends_with(kNoBreakSpace)) return nullptr;
  if (lead > 0) {
    at = OutputBuffer::PutAt(at, kSpaceEntity);
    std::memset(at, ' ', lead - 1);
    at += lead - 1;
  }
  at = PutCellAt(at, words);
  if (trail > 0) {
    std::memset(at, ' ', trail - 1);
    at = OutputBuffer::PutAt(at + trail - 1, kSpaceEntity);
  }
  return at;
}

}  // namespace owrender
