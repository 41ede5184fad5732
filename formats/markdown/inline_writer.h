// The inline content of Markdown: the text of a paragraph's lines or of a
// table cell, with its bold, italic and strikethrough, written so that a
// CommonMark (GitHub flavoured) parser reads back the very characters.
//
// Escaping: `*`, `` ` ``, `[`, `<`, `|`, `\`, `~` and `@` always get a
// backslash; `&` when a name or `#` follows (it could start an entity), `_`
// unless it stands inside a word, and, so that bare URLs, host names and
// e-mail addresses do not become links, `:` before `//` and `.` after
// `www`. At the start of a paragraph line `#`, `>`, `-`, `+`, `=` and `:`
// are escaped, and the `.` or `)` after leading digits (a list item). A line's first
// space and its last one, which CommonMark strips, are written `&#32;`, so that
// indentation never makes a code block and leading and trailing spaces survive.
//
// Emphasis: `**bold**`, `*italic*`, `~~strikethrough~~`, opened
// strikethrough outermost, then bold, then italic, and closed in reverse. A
// delimiter opens or closes only where CommonMark's flanking rules are sure
// to take it so: style changes are moved off whitespace (spaces between
// two styled words keep only the styles both share), and where two
// differently styled pieces of one word meet at a place no delimiter may
// stand, the style in force carries on, or the new one waits, to the next
// place one may. Every line and cell closes what it opened.
#ifndef OWRENDER_MARKDOWN_INLINE_WRITER_H
#define OWRENDER_MARKDOWN_INLINE_WRITER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "owmodel/attributes.h"
#include "shared/output_buffer.h"

namespace owrender {

// The attribute of that name (owmodel/attributes.h).
constexpr owmodel::AttributeSet AttributeNamed(std::string_view name) {
  for (std::size_t i = 0; i < owmodel::kAttributes.size(); ++i) {
    if (owmodel::kAttributes[i].name == name)
      return static_cast<owmodel::AttributeSet>(1u << i);
  }
  return 0;
}

// The attributes Markdown shows.
inline constexpr owmodel::AttributeSet kShownAttributes =
    static_cast<owmodel::AttributeSet>(AttributeNamed("bold") | AttributeNamed("italic") |
                                       AttributeNamed("strikethrough"));

class MarkdownInlineWriter {
 public:
  // How a byte may stand next to an emphasis delimiter. kOther is a
  // character beyond ASCII, which parsers may count as punctuation or not.
  enum class Flank : uint8_t { kSpace, kPunctuation, kAlphanumeric, kOther };
  // The styles Markdown shows, as bits.
  using Styles = uint8_t;
  static constexpr Styles kStrike = 1;
  static constexpr Styles kBold = 2;
  static constexpr Styles kItalic = 4;

  explicit MarkdownInlineWriter(OutputBuffer& out) : out_(out) {}

  // Starts a paragraph, whose lines escape block starts, or a table row,
  // whose cells then start with BeginCell. `text` holds the characters of
  // every Text call that follows, in order (owmodel::Paragraph::PlainText):
  // the bytes that may need a backslash are found in it all at once.
  void BeginParagraph(std::string_view text) {
    FindSpecials(text);
    Begin(true);
  }
  void BeginRow(std::string_view text) { FindSpecials(text); }
  // Goes back to the start of the row begun with, for a writer that left
  // it part way through.
  void RewindRow() { next_special_ = 0; }
  void BeginCell() { Begin(false); }
  // Ends a cell and begins the next, in one step when the cell has nothing
  // open and no whitespace waiting.
  void NextCell() {
    if (open_ == kNothingOpen && gap_.empty()) {
      line_start_ = true;
      digits_only_ = false;
      last_ = Flank::kSpace;
      breaks_ = 0;
      return;
    }
    End();
    BeginCell();
  }
  // Characters in a style, a piece of the text begun with; the attributes
  // Markdown has no form for are ignored.
  void Text(std::string_view text, owmodel::AttributeSet attributes) {
    // Most pieces need neither a style change nor whitespace moved: they are
    // only escaped.
    if (breaks_ == 0 && StylesOf(attributes) == open_styles_ && gap_.empty() &&
        !text.empty() && !MayStartSpace(text.front()) && !MayEndSpace(text.back()) &&
        !(paragraph_ && (line_start_ || digits_only_))) [[likely]] {
      last_ = FlankOf(text.back());
      WriteEscaped(text);
      line_start_ = false;
      return;
    }
    StyledText(text, attributes);
  }
  // The room PutCellAt and PutEdgedCellAt need for `size` bytes of text.
  static constexpr std::size_t CellRoom(std::size_t size) {
    return 5 * size + kPlainBlock;
  }
  // A cell of the row, not empty, in no style, as BeginCell, Text and End
  // would write it: only escaped, when its text has no whitespace at its
  // edges (MayHaveSpaceAtEdge is false). Writes at `at`, which has
  // CellRoom(text.size()) bytes of room, and returns the end.
  char* PutCellAt(char* at, std::string_view text) {
    const std::size_t offset = PassSpecialsBefore(text);
    if (HasSpecialIn(text, offset)) return PutSpecialsAt(at, text, offset);
    return PutPlainAt(at, text, offset);
  }
  static bool MayHaveSpaceAtEdge(std::string_view text) {
    return MayStartSpace(text.front()) || MayEndSpace(text.back());
  }
  // The same for any text, with the spaces at its edges as Text and End
  // leave them; null, having written nothing, when a U+00A0 stands at an
  // edge of its text (Text writes it).
  char* PutEdgedCellAt(char* at, std::string_view text);
  // Spaces standing for a tab.
  void Spaces(uint32_t count);
  // A new line inside the paragraph (a hard line break), written only if
  // something follows it.
  void LineBreak();
  // Ends the paragraph or cell: closes its emphasis and writes its
  // trailing spaces; the caller writes what follows (a newline, a cell's
  // border).
  void End();

  // The styles Markdown shows of a set of attributes.
  static Styles StylesOf(owmodel::AttributeSet attributes) {
    constexpr owmodel::AttributeSet bold = AttributeNamed("bold");
    constexpr owmodel::AttributeSet italic = AttributeNamed("italic");
    constexpr owmodel::AttributeSet strike = AttributeNamed("strikethrough");
    static constexpr std::array<Styles, 1u << owmodel::kAttributes.size()> kStyles = [] {
      std::array<Styles, 1u << owmodel::kAttributes.size()> styles{};
      for (std::size_t set = 0; set < styles.size(); ++set) {
        styles[set] = static_cast<Styles>(((set & bold) ? kBold : 0) |
                                          ((set & italic) ? kItalic : 0) |
                                          ((set & strike) ? kStrike : 0));
      }
      return styles;
    }();
    return kStyles[attributes & (kStyles.size() - 1)];
  }
  // How the byte flanks a delimiter.
  static Flank FlankOf(char byte) {
    auto punctuation = [](unsigned c) {
      return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
             (c >= '{' && c <= '~');
    };
    static constexpr std::array<Flank, 256> kFlanks = [&] {
      std::array<Flank, 256> flanks{};
      for (unsigned c = 0; c < flanks.size(); ++c) {
        if (c >= 0x80) {
          flanks[c] = Flank::kOther;
        } else if (punctuation(c)) {
          flanks[c] = Flank::kPunctuation;
        } else if (c > ' ' && c < 0x7F) {
          flanks[c] = Flank::kAlphanumeric;
        } else {
          flanks[c] = Flank::kSpace;
        }
      }
      return flanks;
    }();
    return kFlanks[static_cast<unsigned char>(byte)];
  }

  // Whether text in the two sets of attributes is written alike.
  static bool SameStyles(owmodel::AttributeSet a, owmodel::AttributeSet b) {
    return ((a ^ b) & kShownAttributes) == 0;
  }

 private:
  void Begin(bool paragraph);
  void FindSpecials(std::string_view text);
  void WriteBreaks();
  void EndLine();
  // Adds whitespace to the gap.
  void AddToGap(std::string_view whitespace);
  // Move to `wanted` before a piece of text that starts with `first`, from
  // tables: where whitespace waits or the line starts, delimiters close
  // before the whitespace and open after it; else inside a word.
  void ChangeAcrossGap(Styles wanted, Flank first);
  void ChangeInsideWord(Styles wanted, Flank first);
  void Pop();  // closes the innermost open style
  void WriteGap();
  bool QuickText(std::string_view text, Styles wanted);
  void StyledText(std::string_view text, owmodel::AttributeSet attributes);
  void TextInGeneral(std::string_view text, Styles wanted);
  void WriteLineStart(std::string_view& text);
  // The offset of the text in the text begun with, the specials before it
  // passed.
  std::size_t PassSpecialsBefore(std::string_view text) {
    const auto offset = static_cast<std::size_t>(text.data() - text_.data());
    while (next_special_ < specials_.size() && specials_[next_special_] < offset) {
      ++next_special_;
    }
    return offset;
  }
  bool HasSpecialIn(std::string_view text, std::size_t offset) const {
    return next_special_ < specials_.size() &&
           specials_[next_special_] < offset + text.size();
  }
  void WriteEscaped(std::string_view text) {
    const std::size_t offset = PassSpecialsBefore(text);
    if (!HasSpecialIn(text, offset)) {
      WritePlain(text, offset);
      return;
    }
    WriteSpecials(text, offset);
  }
  // Text needing no backslash, at `offset` in the text begun with. Short
  // text with kPlainBlock bytes of that text from where it starts is copied
  // as a block of that size, without a branch on its length: the bytes
  // after it are written over by what follows.
  static constexpr std::size_t kPlainBlock = 32;
  bool FitsPlainBlock(std::string_view text, std::size_t offset) const {
    return text.size() <= kPlainBlock && text_.size() - offset >= kPlainBlock;
  }
  void WritePlain(std::string_view text, std::size_t offset) {
    if (FitsPlainBlock(text, offset)) [[likely]] {
      out_.Commit(PutPlainAt(out_.Reserve(kPlainBlock), text, offset));
      return;
    }
    out_.Append(text);
  }
  // The same at `at`, with room for kPlainBlock bytes or the text.
  char* PutPlainAt(char* at, std::string_view text, std::size_t offset) const {
    if (FitsPlainBlock(text, offset)) [[likely]] {
      std::memcpy(at, text.data(), kPlainBlock);
      return at + text.size();
    }
    return OutputBuffer::PutAt(at, text);
  }
  // Text with a byte that may need a backslash: through the buffer, or at
  // `at`, with room for twice its size.
  template <typename Put>
  void EachEscaped(std::string_view text, std::size_t offset, Put put);
  char* PutSpecialsAt(char* at, std::string_view text, std::size_t offset);
  void WriteSpecials(std::string_view text, std::size_t offset);
  // The first byte of a space or of U+00A0, and the last.
  static bool MayStartSpace(char c) { return c == ' ' || c == '\xC2'; }
  static bool MayEndSpace(char c) { return c == ' ' || c == '\xA0'; }

  OutputBuffer& out_;
  std::string_view text_;              // of the paragraph or row
  std::vector<std::size_t> specials_;  // where its special bytes are
  std::size_t next_special_ = 0;       // the first not yet passed
  bool paragraph_ = true;              // block starts are escaped at line starts
  bool line_start_ = true;             // no text written on this line yet
  bool digits_only_ = false;           // the line so far is ASCII digits
  uint32_t breaks_ = 0;                // line breaks not yet written
  // Whitespace not yet written, since delimiters go around it: `other`
  // (spaces and U+00A0, in order; only once a U+00A0 came), then `spaces`
  // spaces.
  struct Gap {
    std::string other;
    uint32_t spaces = 0;
    bool empty() const { return spaces == 0 && other.empty(); }
    void Add(std::string_view whitespace);
    void Clear() {
      other.clear();
      spaces = 0;
    }
  };
  Gap gap_;
  // The open styles, outermost first, as the index of their order among
  // the sixteen that at most three styles may stand in (inline_writer.cpp).
  static constexpr uint8_t kNothingOpen = 0;
  uint8_t open_ = kNothingOpen;
  Styles open_styles_ = 0;      // all of them
  Flank last_ = Flank::kSpace;  // the last text byte written on this line
};

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_INLINE_WRITER_H
