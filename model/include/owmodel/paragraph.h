// One paragraph of a document as the model hands it over: its region, its
// format (ruler, alignment, indent, line spacing), how it ended, and its
// content as pieces (text runs, tabs with the stop they reach, soft line
// ends, the special mark).
//
// Lengths are in twips (1/1440 inch), as the module reports them; one
// character column is OW_TWIPS_PER_COLUMN (144) twips.
#ifndef OWMODEL_PARAGRAPH_H
#define OWMODEL_PARAGRAPH_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "owcodepage/utf8.h"
#include "owfilter/host_routines.h"
#include "owmodel/attributes.h"
#include "owmodel/export.h"

namespace owmodel {

// The document's blocks in the order the module reports them: the header
// before its first BeginRegion, the footer inside the region, the body after
// EndRegion.
enum class Region : uint8_t { kHeader, kFooter, kBody };

// "header", "footer" or "body".
constexpr std::string_view RegionName(Region region) {
  switch (region) {
    case Region::kHeader:
      return "header";
    case Region::kFooter:
      return "footer";
    case Region::kBody:
      break;
  }
  return "body";
}

enum class Alignment : uint8_t { kLeft, kCentre };

// "left" or "center".
constexpr std::string_view AlignmentName(Alignment alignment) {
  return alignment == Alignment::kCentre ? "center" : "left";
}

// How a paragraph ended.
enum class ParagraphEnd : uint8_t {
  kBreak,        // a paragraph end or a hard line end: the module reports both
                 // as one line break (EmitBreak kind 1) with no soft line end
  kRegionEnd,    // its region ended (the header at BeginRegion, the footer at EndRegion)
  kDocumentEnd,  // decoding ended: the end of the document, or the data ran out
};

enum class PieceKind : uint8_t {
  kText,       // characters in one style
  kMark,       // the special mark (page number, date, ...), in the style in force
  kTab,        // the text goes on at the next tab stop
  kLineBreak,  // a soft line end: a new line inside the paragraph
};

struct RunStyle {
  AttributeSet attributes = 0;
  uint32_t font = 0;         // font index
  uint32_t char_height = 0;  // as reported, in half-points
  bool operator==(const RunStyle&) const = default;
};

// Where a tab goes, worked out from the column it starts at (character
// columns from the line's start, a soft line end's line starting at the
// indent): the first stop of the ruler beyond that column, or, when no stop
// lies beyond, one column on.
struct TabTarget {
  static constexpr uint32_t kNoStop = UINT32_MAX;
  uint32_t from = 0;        // the column the tab starts at
  uint32_t stop = kNoStop;  // index into the ruler's stops of the stop it reaches
  uint32_t column = 0;      // the column the text goes on at
  uint32_t position = 0;    // twips: the stop's position, or that column's
  bool operator==(const TabTarget&) const = default;
};

// Settings that belong to a paragraph as a whole: the values in force at its
// end. Its indent is the last non-zero indent reported at one of its line
// ends or at its end (the module reports the indent just before a break and
// withdraws it after): a hanging indent, where the lines after a soft line
// end start.
struct ParagraphFormat {
  Alignment alignment = Alignment::kLeft;
  uint32_t indent = 0;
  uint32_t line_spacing = 240;      // distance between lines
  std::vector<uint32_t> tab_stops;  // the ruler: stop positions, as reported
  bool operator==(const ParagraphFormat&) const = default;

  // Where a tab from `column` goes on this ruler.
  TabTarget TabFrom(uint32_t column) const { return TabFrom(tab_stops, column); }
  static TabTarget TabFrom(std::span<const uint32_t> stops, uint32_t column) {
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (stops[i] / OW_TWIPS_PER_COLUMN > column) {
        return {column, static_cast<uint32_t>(i), stops[i] / OW_TWIPS_PER_COLUMN,
                stops[i]};
      }
    }
    return {column, TabTarget::kNoStop, column + 1, (column + 1) * OW_TWIPS_PER_COLUMN};
  }
  // The stops a tab can reach: each one beyond every stop before it. Out of
  // order (a ruler wider than 256 columns wraps), a stop behind an earlier
  // one is never reached. On these stops, a reader that takes the first
  // stop beyond a tab's column, as word processors do, finds the stop that
  // TabFrom finds on the whole ruler. Calls visit(stop) for each, in the
  // ruler's order.
  template <typename Visit>
  static void ForEachReachableStop(std::span<const uint32_t> stops, Visit visit) {
    bool first = true;
    uint32_t column = 0;  // of the last stop reached
    for (const uint32_t stop : stops) {
      if (first || stop / OW_TWIPS_PER_COLUMN > column) {
        visit(stop);
        first = false;
        column = stop / OW_TWIPS_PER_COLUMN;
      }
    }
  }
};

// Where a line's tabs go on an ascending ruler, one tab after the next.
// A tab's stop lies at or before the next tab's column on its line, so each
// search goes on, a stop at a time, from the one after the stop the line's
// last tab reached: a line's tabs look through the ruler once, and most
// reach the first stop they look at.
class AscendingTabs {
 public:
  explicit AscendingTabs(std::span<const uint32_t> stops)
      : first_(stops.data()), next_(first_), last_(stops.empty() ? 0 : stops.back()) {}

  // Where a tab from `column` goes, `column` being at or beyond where the
  // line's last tab went.
  TabTarget From(uint32_t column) {
    // The first stop at or beyond the next column's start; the last stop
    // ends the search.
    const uint64_t beyond = (uint64_t{column} + 1) * OW_TWIPS_PER_COLUMN;
    if (last_ < beyond)
      return {column, TabTarget::kNoStop, column + 1, (column + 1) * OW_TWIPS_PER_COLUMN};
    while (*next_ < beyond) ++next_;
    const uint32_t stop = *next_;
    return {column, static_cast<uint32_t>(next_++ - first_), stop / OW_TWIPS_PER_COLUMN,
            stop};
  }
  // A new line's tabs search from the first stop.
  void StartLine() { next_ = first_; }

 private:
  const uint32_t* first_;
  const uint32_t* next_;  // the stops before it lie at or before the column
  uint32_t last_;         // the last stop, 0 for none
};

// One piece of a paragraph, as Paragraph::ForEachPiece shows it.
struct Piece {
  PieceKind kind = PieceKind::kText;
  RunStyle style;  // the style in force where the piece starts
  // Text: its characters, in UTF-8 (or the raw codes, one byte each, when
  // the model keeps them). Mark: U+00A0 in UTF-8 (nothing with raw codes).
  // Tab: "\t". Soft line end: "\n".
  std::string_view text;
  TabTarget tab;  // tab only
};

// The characters in UTF-8 text: its bytes that are not continuation bytes
// (10xxxxxx), counted eight at a time without a branch on the bytes.
inline uint32_t CodePoints(std::string_view utf8) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  // The number of the low `bytes` bytes of `word` that start a character.
  auto starts = [](uint64_t word, unsigned bytes) {
    const uint64_t start_bits = (~word >> 7 | word >> 6) & (kOnes >> (8 * (8 - bytes)));
    return static_cast<uint32_t>((start_bits * kOnes) >> 56);
  };
  auto load = [](const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  };
  const char* const p = utf8.data();
  const std::size_t n = utf8.size();
  if (n < 4) {
    uint32_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
      count += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
    return count;
  }
  if (n < 8) {
    // The first four bytes and the last four, which overlap by 8 - n.
    uint32_t first, last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    const uint64_t rest = uint64_t{last} >> (8 * (8 - n));
    return starts(first | rest << 32, static_cast<unsigned>(n));
  }
  uint32_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) count += starts(load(p + i), 8);
  // The last eight bytes, of which those before i are counted.
  if (const std::size_t rest = n - i; rest > 0)
    count += starts(load(p + n - 8) >> (8 * (8 - rest)), static_cast<unsigned>(rest));
  return count;
}

// What one paragraph holds while it is assembled and until it is handed
// over: the bytes of all its text in one buffer, cut into pieces. Both
// buffers keep their size from one paragraph to the next, so appending a
// character or a piece allocates nothing once the longest paragraph has been
// seen. The writing half serves the model; hosts read through Paragraph.
class OWMODEL_API ParagraphContent {
 public:
  struct Stored {
    PieceKind kind;
    RunStyle style;     // in force where it starts
    std::size_t begin;  // its bytes run to the next piece's begin
  };

  ParagraphContent() = default;
  // A copy holds only the bytes and pieces in use.
  ParagraphContent(const ParagraphContent& other);
  ParagraphContent& operator=(const ParagraphContent& other);
  ParagraphContent(ParagraphContent&& other) noexcept { *this = std::move(other); }
  ParagraphContent& operator=(ParagraphContent&& other) noexcept;

  bool empty() const { return piece_end_ == pieces_.data(); }
  bool EndsWith(PieceKind kind) const { return !empty() && last().kind == kind; }
  // Whether the last piece is a text run in `style`.
  bool EndsWithRun(const RunStyle& style) const {
    return EndsWith(PieceKind::kText) && last().style == style;
  }

  // Every piece's bytes in order: the runs' text, '\t' for a tab, '\n' for a
  // soft line end, U+00A0 for the mark.
  std::string_view PlainText() const { return {bytes_.data(), size()}; }

  // The pieces in order; piece i's bytes run from its begin to the next
  // piece's begin, the last one's to the end of PlainText().
  std::span<const Stored> pieces() const { return {pieces_.data(), piece_end_}; }

  // Starts a piece; a text run left empty at the end gives way to it, so
  // that a run may be started before its first character is known.
  void Start(PieceKind kind, const RunStyle& style) {
    DropEmptyRun();
    if (piece_end_ == piece_limit_) GrowPieces();
    *piece_end_++ = {kind, style, size()};
  }
  // The first piece of an empty content, holding `sequence`.
  void StartWith(PieceKind kind, const RunStyle& style,
                 const owcodepage::Utf8Sequence& sequence) {
    if (piece_end_ == piece_limit_ || bytes_.size() < sizeof sequence) [[unlikely]] {
      Start(kind, style);
      Append(sequence);
      return;
    }
    *piece_end_++ = {kind, style, 0};
    SetLimit();
    AppendInPlace(sequence);
  }
  // A piece of `kind` holding `sequence`, then a text run in `style`
  // started after it, in one step.
  void AppendSeparator(PieceKind kind, const RunStyle& style,
                       const owcodepage::Utf8Sequence& sequence) {
    if (TryAppendSeparator(kind, style, sequence)) return;
    if (piece_limit_ - piece_end_ < 2) GrowPieces();
    if (!HasRoom()) MakeRoom();
    TryAppendSeparator(kind, style, sequence);
  }
  // The same, when there is room for it without growing; false, with
  // nothing appended, when there is not (or appends are held).
  bool TryAppendSeparator(PieceKind kind, const RunStyle& style,
                          const owcodepage::Utf8Sequence& sequence) {
    if (!HasRoom() || piece_limit_ - piece_end_ < 2) return false;
    DropEmptyRun();
    Stored* const piece = piece_end_;
    piece[0] = {kind, style, size()};
    AppendInPlace(sequence);
    piece[1] = {PieceKind::kText, style, size()};
    piece_end_ = piece + 2;
    return true;
  }
  // Drops a text run left empty at the end.
  void DropEmptyRun() {
    if (EndsWith(PieceKind::kText) && last().begin == size()) --piece_end_;
  }
  // Whether AppendInPlace may be called: there is room, and appends are
  // not held.
  bool HasRoom() const { return next_ < limit_; }
  // Makes HasRoom() false until the next Append or Clear, so that a writer
  // whose fast path tests HasRoom() alone takes its slow path meanwhile.
  void HoldAppends() { limit_ = nullptr; }
  // Appends to the piece started last. All four bytes of the sequence are
  // stored; only its size counts, so a dropped code (size 0) adds nothing.
  void AppendInPlace(const owcodepage::Utf8Sequence& sequence) {
    std::memcpy(next_, &sequence, sizeof sequence);
    next_ += sequence.size;
  }
  void Append(const owcodepage::Utf8Sequence& sequence) {
    if (!HasRoom()) MakeRoom();
    AppendInPlace(sequence);
  }
  void Clear() {
    piece_end_ = pieces_.data();
    next_ = bytes_.data();
    SetLimit();
  }

 private:
  std::size_t size() const { return static_cast<std::size_t>(next_ - bytes_.data()); }
  const Stored& last() const { return piece_end_[-1]; }
  // Ends a hold, and grows the buffer if there is still no room.
  void MakeRoom() {
    SetLimit();
    if (!HasRoom()) Grow();
  }
  void Grow();
  void GrowPieces();
  void SetLimit() {
    limit_ = bytes_.size() < sizeof(owcodepage::Utf8Sequence)
                 ? next_
                 : bytes_.data() + bytes_.size() - (sizeof(owcodepage::Utf8Sequence) - 1);
  }

  std::vector<char> bytes_;     // the text up to next_, then room
  char* next_ = nullptr;        // where the next character goes
  char* limit_ = nullptr;       // a whole sequence fits while next_ is below it
  std::vector<Stored> pieces_;  // the pieces up to piece_end_, then room
  Stored* piece_end_ = nullptr;
  Stored* piece_limit_ = nullptr;  // pieces_.data() + pieces_.size()
};

struct Paragraph {
  Region region = Region::kHeader;
  ParagraphFormat format;
  ParagraphEnd end = ParagraphEnd::kBreak;
  bool raw_codes = false;  // the text holds the codes as reported
  ParagraphContent content;

  bool empty() const { return content.empty(); }
  std::string_view PlainText() const { return content.PlainText(); }

  // Whether a tab piece comes with its target (TabTarget), or, for a host
  // that needs none, with a default one and no columns counted.
  enum class TabTargets { kFound, kLeftOut };

  // visit(const Piece&) for each piece in order, a tab with its target.
  template <typename Visit>
  void ForEachPiece(Visit visit, TabTargets targets = TabTargets::kFound) const {
    Walk<false>(NeverJoined, visit, targets);
  }
  // The same with every special mark joined, as text, to the runs of its
  // style around it: neighbouring characters of one style form one run, as
  // text outputs write them.
  template <typename Visit>
  void ForEachRun(Visit visit, TabTargets targets = TabTargets::kFound) const {
    ForEachRunWhere(std::equal_to<RunStyle>(), visit, targets);
  }
  // The same for a host that shows fewer styles: neighbouring text and
  // marks are one run, in the first one's style, while same(a, b) holds for
  // the styles of each piece and the next.
  template <typename Same, typename Visit>
  void ForEachRunWhere(Same same, Visit visit,
                       TabTargets targets = TabTargets::kFound) const {
    Walk<true>(same, visit, targets);
  }

 private:
  static bool IsTextual(PieceKind kind) { return kind <= PieceKind::kMark; }
  static bool NeverJoined(const RunStyle&, const RunStyle&) { return false; }

  template <bool kJoinMarks, typename Same, typename Visit>
  void Walk(Same same, Visit visit, TabTargets targets) const {
    if (targets == TabTargets::kFound) {
      WalkPieces<kJoinMarks, true>(same, visit);
    } else {
      WalkPieces<kJoinMarks, false>(same, visit);
    }
  }

  // Works from local copies of the content's pointers, which the visitor's
  // writes cannot change. Columns are counted only where a tab needs them:
  // between a line's start or a tab and the next tab lie only text and
  // marks, whose characters are counted at once (the mark's U+00A0 is one;
  // with raw codes every byte is one, and a mark has none).
  template <bool kJoinMarks, bool kTargets, typename Same, typename Visit>
  void WalkPieces(Same same, Visit visit) const {
    const std::span<const ParagraphContent::Stored> pieces = content.pieces();
    const char* const text = content.PlainText().data();
    const std::size_t text_size = content.PlainText().size();
    const std::span<const uint32_t> stops = format.tab_stops;
    const uint32_t indent_column = format.indent / OW_TWIPS_PER_COLUMN;
    auto end_of = [&](std::size_t i) {
      return i + 1 < pieces.size() ? pieces[i + 1].begin : text_size;
    };
    uint32_t column = 0;           // at byte `counted`
    std::size_t counted = 0;       // the bytes before it are counted in `column`
    uint32_t uncounted_marks = 0;  // raw codes: the marks since `counted`
    AscendingTabs ascending_tabs(stops);
    enum class Order : uint8_t { kUnknown, kAscending, kOther } order = Order::kUnknown;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const ParagraphContent::Stored& stored = pieces[i];
      Piece piece{stored.kind, stored.style, {}, {}};
      std::size_t bytes_end = end_of(i);
      switch (stored.kind) {
        case PieceKind::kText:
        case PieceKind::kMark:
          uncounted_marks += stored.kind == PieceKind::kMark;
          if constexpr (kJoinMarks) {
            while (i + 1 < pieces.size() && IsTextual(pieces[i + 1].kind) &&
                   same(stored.style, pieces[i + 1].style)) {
              uncounted_marks += pieces[++i].kind == PieceKind::kMark;
              bytes_end = end_of(i);
            }
            piece.kind = PieceKind::kText;
          }
          break;
        case PieceKind::kTab:
          if constexpr (kTargets) {
            const std::string_view before(text + counted, stored.begin - counted);
            column += raw_codes ? static_cast<uint32_t>(before.size()) + uncounted_marks
                                : CodePoints(before);
            if (order == Order::kUnknown)
              order = std::is_sorted(stops.begin(), stops.end()) ? Order::kAscending
                                                                 : Order::kOther;
            if (order == Order::kAscending) {
              piece.tab = ascending_tabs.From(column);
            } else {
              piece.tab = ParagraphFormat::TabFrom(stops, column);
            }
            column = piece.tab.column;
            counted = bytes_end;
            uncounted_marks = 0;
          }
          break;
        case PieceKind::kLineBreak:
          column = indent_column;
          counted = bytes_end;
          uncounted_marks = 0;
          ascending_tabs.StartLine();
          break;
      }
      piece.text = std::string_view(text + stored.begin, bytes_end - stored.begin);
      visit(piece);
    }
  }
};

}  // namespace owmodel

#endif  // OWMODEL_PARAGRAPH_H
