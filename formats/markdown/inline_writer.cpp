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

// Writes the style's delimiter into room for two bytes and returns its end.
[[gnu::always_inline]] constexpr char* PutDelimiter(char* at, Styles style) {
  const char c = style == kStrike ? '~' : '*';
  at[0] = c;
  at[1] = c;
  return at + (style == kItalic ? 1 : 2);
}

// Styles open at once, outermost first.
struct OpenOrder {
  std::array<Styles, 3> styles{};
  std::size_t depth = 0;
  Styles all = 0;

  // The styles packed three bits each, outermost lowest: an order's own
  // number.
  constexpr std::size_t Key() const {
    return styles[0] | std::size_t{styles[1]} << 3 | std::size_t{styles[2]} << 6;
  }
  // How many, from the outermost, stay open in `wanted`; `kept` is set to
  // them.
  constexpr std::size_t KeptIn(Styles wanted, Styles& kept) const {
    std::size_t keep = 0;
    kept = 0;
    for (; keep < depth && (styles[keep] & wanted) != 0; ++keep) kept |= styles[keep];
    return keep;
  }
};

// Every order of at most three styles, by index: none first, then each
// order followed by those it grows into.
constexpr std::size_t kOrders = 16;
constexpr std::array<OpenOrder, kOrders> kOpenOrders = [] {
  std::array<OpenOrder, kOrders> orders{};
  std::size_t count = 1;
  for (std::size_t i = 0; i < count; ++i) {
    for (const Styles style : kOpeningOrder) {
      if ((orders[i].all & style) != 0) continue;
      OpenOrder grown = orders[i];
      grown.styles[grown.depth++] = style;
      grown.all |= style;
      orders[count++] = grown;
    }
  }
  return orders;
}();

// Each order's index by its key, so that the tables below find it in one
// step (a search per entry would take longer than compilers allow).
constexpr std::array<uint8_t, 1u << 9> kIndexByKey = [] {
  std::array<uint8_t, 1u << 9> indexes{};
  for (std::size_t i = 0; i < kOrders; ++i) {
    indexes[kOpenOrders[i].Key()] = static_cast<uint8_t>(i);
  }
  return indexes;
}();

constexpr uint8_t IndexOf(const OpenOrder& order) { return kIndexByKey[order.Key()]; }

// The order with its styles above `keep` closed.
constexpr OpenOrder Closed(OpenOrder order, std::size_t keep) {
  while (order.depth > keep) {
    const Styles style = order.styles[--order.depth];
    order.styles[order.depth] = 0;
    order.all = static_cast<Styles>(order.all & ~style);
  }
  return order;
}

// Each order with its innermost style closed.
constexpr std::array<uint8_t, kOrders> kPopped = [] {
  std::array<uint8_t, kOrders> popped{};
  for (std::size_t i = 0; i < kOrders; ++i) {
    const OpenOrder& order = kOpenOrders[i];
    if (order.depth > 0) popped[i] = IndexOf(Closed(order, order.depth - 1));
  }
  return popped;
}();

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

// A heading, block quote, list item, thematic break, setext underline or
// table delimiter row may start with the character at a line's start.
bool EscapedAtLineStart(char c) {
  return c == '#' || c == '>' || c == '-' || c == '+' || c == '=' || c == ':';
}
// Whether text starting with `c` may need WriteLineStart at a line's start
// (a list item's number starts with a digit).
bool MayStartBlock(char c) { return EscapedAtLineStart(c) || IsDigit(c); }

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
constexpr bool SurelyLeftFlanking(Flank before, Flank after) {
  return after != Flank::kSpace &&
         (after == Flank::kAlphanumeric || before == Flank::kSpace ||
          before == Flank::kPunctuation);
}
constexpr bool SurelyRightFlanking(Flank before, Flank after) {
  return before != Flank::kSpace &&
         (before == Flank::kAlphanumeric || after == Flank::kSpace ||
          after == Flank::kPunctuation);
}
constexpr bool MaybeRightFlanking(Flank before, Flank after) {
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

// Whether the delimiters that close the styles of `order` above `keep` and
// open `opening` (strikethrough outermost, or innermost with `stars_first`)
// all act as they should between `before` and `after`. A parser takes a run
// of one delimiter character as a whole: a run that would both close and
// open is refused, each run must flank on the side it acts, and a `*` run
// that opens must not be able to close while another `*` style is open, or
// it could be taken for that style's end. cmark-gfm looks past `~` for the
// neighbours of a `*` run, so a `*` run must hold both with its own
// neighbours and with those beyond the `~~` runs beside it.
constexpr bool DelimitersHold(const OpenOrder& order, std::size_t keep, Styles opening,
                              Flank before, Flank after, bool stars_first) {
  struct Run {
    char c;  // its delimiter character
    bool closes;
  };
  std::array<Run, 6> runs{};
  std::size_t count = 0;
  auto add = [&](Styles style, bool closes) {
    const char c = style == kStrike ? '~' : '*';
    if (count == 0 || runs[count - 1].c != c) {
      runs[count++] = {c, closes};
    } else if (runs[count - 1].closes != closes) {
      return false;  // one run would both close and open
    }
    return true;
  };
  for (std::size_t i = order.depth; i-- > keep;) {
    if (!add(order.styles[i], true)) return false;
  }
  for (const Styles style : stars_first ? kStarsFirst : kOpeningOrder) {
    if ((opening & style) != 0 && !add(style, false)) return false;
  }
  Styles stars_below = 0;
  for (std::size_t i = 0; i < keep; ++i)
    stars_below = static_cast<Styles>(stars_below | (order.styles[i] & kStars));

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
  return true;
}

// A style change where whitespace waits before text (or the line starts):
// the delimiters written before the whitespace and after it, at most five
// each, and the styles then open. Each side is copied as a block of 8
// bytes, the bytes after it written over by what follows.
struct GapChange {
  static constexpr std::size_t kOpeningAt = 6;
  std::array<char, 2 * kOpeningAt> delimiters{};  // closing, then opening at kOpeningAt
  uint8_t closing_size = 0;
  uint8_t opening_size = 0;
  uint8_t open = 0;  // their order
  Styles styles = 0;
};
static_assert(sizeof(GapChange) == 16 && GapChange::kOpeningAt + 8 <= sizeof(GapChange));

// The change that closes the styles of `from` above `keep` and opens
// `opening` in the order of `sequence`.
constexpr GapChange ChangeOf(const OpenOrder& from, std::size_t keep, Styles opening,
                             const std::array<Styles, 3>& sequence) {
  GapChange change;
  char* at = change.delimiters.data();
  for (std::size_t i = from.depth; i-- > keep;) at = PutDelimiter(at, from.styles[i]);
  change.closing_size = static_cast<uint8_t>(at - change.delimiters.data());
  OpenOrder order = Closed(from, keep);
  at = change.delimiters.data() + GapChange::kOpeningAt;
  for (const Styles style : sequence) {
    if ((opening & style) == 0) continue;
    at = PutDelimiter(at, style);
    order.styles[order.depth++] = style;
    order.all |= style;
  }
  change.opening_size =
      static_cast<uint8_t>(at - change.delimiters.data() - GapChange::kOpeningAt);
  change.open = IndexOf(order);
  change.styles = order.all;
  return change;
}

// Closed after text and before whitespace, opened after whitespace and
// before text: every such delimiter flanks as it should, unless a `*` run
// after a `~~` one could close a `*` style kept open; then the stars open
// first, and where neither order holds the opening waits.
constexpr GapChange ChangeAcrossGap(const OpenOrder& from, Styles wanted, Flank first) {
  Styles kept = 0;
  const std::size_t keep = from.KeptIn(wanted, kept);
  const OpenOrder closed = Closed(from, keep);
  const auto opening = static_cast<Styles>(wanted & ~kept);
  if ((kept & kStars) == 0 ||
      DelimitersHold(closed, keep, opening, Flank::kSpace, first, false)) {
    return ChangeOf(from, keep, opening, kOpeningOrder);
  }
  if (DelimitersHold(closed, keep, opening, Flank::kSpace, first, true)) {
    return ChangeOf(from, keep, opening, kStarsFirst);
  }
  return ChangeOf(from, keep, 0, kOpeningOrder);
}

// Between `before` and `after` inside a word: the change as a whole, or
// only its closing, or only its opening with the open styles kept,
// whichever flanks as it should.
constexpr GapChange ChangeInsideWord(const OpenOrder& from, Styles wanted, Flank before,
                                     Flank after) {
  Styles kept = 0;
  const std::size_t keep = from.KeptIn(wanted, kept);
  const auto opening = static_cast<Styles>(wanted & ~kept);
  if (DelimitersHold(from, keep, opening, before, after, false)) {
    return ChangeOf(from, keep, opening, kOpeningOrder);
  }
  if (keep < from.depth && DelimitersHold(from, keep, 0, before, after, false)) {
    return ChangeOf(from, keep, 0, kOpeningOrder);
  }
  const auto more = static_cast<Styles>(wanted & ~from.all);
  if (more != 0 && DelimitersHold(from, from.depth, more, before, after, false)) {
    return ChangeOf(from, from.depth, more, kOpeningOrder);
  }
  return ChangeOf(from, from.depth, 0, kOpeningOrder);
}

constexpr std::size_t kFlanks = 4;
constexpr std::size_t kStyleSets = 8;
// By the order open, the styles wanted and the flank of the text's first
// byte; inside a word also by the flank of the byte before.
constexpr auto kGapChanges = [] {
  std::array<std::array<std::array<GapChange, kFlanks>, kStyleSets>, kOrders> changes{};
  for (std::size_t open = 0; open < kOrders; ++open) {
    for (std::size_t wanted = 0; wanted < kStyleSets; ++wanted) {
      for (std::size_t first = 0; first < kFlanks; ++first) {
        changes[open][wanted][first] = ChangeAcrossGap(
            kOpenOrders[open], static_cast<Styles>(wanted), static_cast<Flank>(first));
      }
    }
  }
  return changes;
}();
constexpr auto kWordChanges = [] {
  std::array<std::array<std::array<std::array<GapChange, kFlanks>, kFlanks>, kStyleSets>,
             kOrders>
      changes{};
  for (std::size_t open = 0; open < kOrders; ++open) {
    for (std::size_t wanted = 0; wanted < kStyleSets; ++wanted) {
      for (std::size_t before = 0; before < kFlanks; ++before) {
        for (std::size_t after = 0; after < kFlanks; ++after) {
          changes[open][wanted][before][after] =
              ChangeInsideWord(kOpenOrders[open], static_cast<Styles>(wanted),
                               static_cast<Flank>(before), static_cast<Flank>(after));
        }
      }
    }
  }
  return changes;
}();

// Spaces written in the same block as a gap change's delimiters.
constexpr uint32_t kQuickSpaces = 16;
constexpr std::size_t kQuickBytes = 8 + kQuickSpaces + 8;

// Writes the change around `spaces` spaces, at most kQuickSpaces, into
// room for kQuickBytes; returns the end.
[[gnu::always_inline]] inline char* PutChange(char* at, const GapChange& change,
                                              uint32_t spaces) {
  std::memcpy(at, change.delimiters.data(), 8);
  at += change.closing_size;
  std::memset(at, ' ', kQuickSpaces);
  at += spaces;
  std::memcpy(at, change.delimiters.data() + GapChange::kOpeningAt, 8);
  return at + change.opening_size;
}

}  // namespace

void MarkdownInlineWriter::Begin(bool paragraph) {
  static_assert(kOpenOrders[kNothingOpen].depth == 0);
  paragraph_ = paragraph;
  line_start_ = true;
  digits_only_ = false;
  breaks_ = 0;
  gap_.Clear();
  open_ = kNothingOpen;
  open_styles_ = 0;
  last_ = Flank::kSpace;
}

// The common piece: text with at most one space at each edge, plain
// spaces or none waiting before it (none at a line's start, where the text
// must not start a block), and a style change, if any, that the tables
// reach whole; or a single space. It goes out without the search for whitespace
// or the loop below; returns whether the piece was one.
[[gnu::always_inline]] inline bool MarkdownInlineWriter::QuickText(std::string_view text,
                                                                   Styles wanted) {
  const std::size_t size = text.size();
  if (size == 1 && text.front() == ' ') {
    ++gap_.spaces;
    return true;
  }
  // digits_only_ is only ever set in a paragraph.
  if (digits_only_ || !gap_.other.empty()) return false;
  const std::size_t lead = text.front() == ' ';
  const std::size_t trail = text.back() == ' ';
  if (size <= lead + trail || text.front() == kNoBreakSpace[0] ||
      text.back() == kNoBreakSpace[1]) {
    return false;
  }
  const char first = text[lead];
  const char last = text[size - 1 - trail];
  if (first == ' ' || first == kNoBreakSpace[0] || last == ' ' ||
      last == kNoBreakSpace[1]) {
    return false;
  }
  const auto spaces = static_cast<uint32_t>(gap_.spaces + lead);
  if (line_start_ && (spaces != 0 || MayStartBlock(first))) return false;
  if (spaces != 0 || wanted != open_styles_) {
    const auto after = static_cast<std::size_t>(FlankOf(first));
    const GapChange& change =
        spaces != 0 || line_start_
            ? kGapChanges[open_][wanted][after]
            : kWordChanges[open_][wanted][static_cast<std::size_t>(last_)][after];
    if (spaces > kQuickSpaces || change.styles != wanted) return false;
    out_.Commit(PutChange(out_.Reserve(kQuickBytes), change, spaces));
    open_ = change.open;
    open_styles_ = change.styles;
  }
  last_ = FlankOf(last);
  WriteEscaped(text.substr(lead, size - lead - trail));
  line_start_ = false;
  gap_.spaces = static_cast<uint32_t>(trail);
  return true;
}

void MarkdownInlineWriter::StyledText(std::string_view text,
                                      owmodel::AttributeSet attributes) {
  if (breaks_ > 0) WriteBreaks();
  const Styles wanted = StylesOf(attributes);
  if (!text.empty() && QuickText(text, wanted)) return;
  TextInGeneral(text, wanted);
}

// Apart from QuickText, so that its pieces do not pay for this one's
// registers.
[[gnu::noinline]] void MarkdownInlineWriter::TextInGeneral(std::string_view text,
                                                           Styles wanted) {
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
      if (!gap_.empty() || line_start_) {
        ChangeAcrossGap(wanted, FlankOf(text.front()));
      } else {
        ChangeInsideWord(wanted, FlankOf(text.front()));
      }
      // Styles the change could not reach are set at the next space.
      if (open_styles_ != wanted) end = std::min(end, FirstSpace(text));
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

[[gnu::always_inline]] inline void MarkdownInlineWriter::Pop() {
  const OpenOrder& order = kOpenOrders[open_];
  const Styles style = order.styles[order.depth - 1];
  out_.Commit(PutDelimiter(out_.Reserve(2), style));
  open_ = kPopped[open_];
  open_styles_ = static_cast<Styles>(open_styles_ & ~style);
}

void MarkdownInlineWriter::WriteBreaks() {
  for (; breaks_ > 0; --breaks_) out_.Append("\\\n");
}

// Closing delimiters hold at a line's end: what follows is whitespace, the
// end, or punctuation (a hard break's backslash, an entity's '&').
void MarkdownInlineWriter::EndLine() {
  while (open_ != kNothingOpen) Pop();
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

void MarkdownInlineWriter::ChangeInsideWord(Styles wanted, Flank first) {
  const GapChange& change = kWordChanges[open_][wanted][static_cast<std::size_t>(last_)]
                                        [static_cast<std::size_t>(first)];
  out_.Commit(PutChange(out_.Reserve(kQuickBytes), change, 0));
  open_ = change.open;
  open_styles_ = change.styles;
}

// With plain spaces waiting, the closing delimiters, the spaces and the
// opening ones are written as one block.
[[gnu::always_inline]] inline void MarkdownInlineWriter::ChangeAcrossGap(Styles wanted,
                                                                         Flank first) {
  const GapChange& change = kGapChanges[open_][wanted][static_cast<std::size_t>(first)];
  if (!line_start_ && gap_.other.empty() && gap_.spaces <= kQuickSpaces) [[likely]] {
    out_.Commit(PutChange(out_.Reserve(kQuickBytes), change, gap_.spaces));
    gap_.spaces = 0;
    digits_only_ = false;
  } else {
    out_.Append(std::string_view(change.delimiters.data(), change.closing_size));
    WriteGap();
    out_.Append(std::string_view(change.delimiters.data() + GapChange::kOpeningAt,
                                 change.opening_size));
  }
  open_ = change.open;
  open_styles_ = change.styles;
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
    if (EscapedAtLineStart(c)) {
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
