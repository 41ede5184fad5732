#include "html_renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "owfilter/host_routines.h"
#include "owformat/facts.h"
#include "shared/escape.h"
#include "shared/fixed_block.h"

namespace owrender {
namespace {

// The page's style sheet: the page around the document, and what every
// paragraph of the document shares.
constexpr std::string_view kPageStyle =
    "body{margin:2em auto;max-width:60em;padding:0 1em;background:#fff;color:#000}\n"
    ".ow-document p{margin:0;white-space:pre-wrap}\n";
// A fragment has no style sheet. Each of its elements first takes back
// whatever rules the page around it sets (all:revert, to the browser's own),
// so that it looks as on its own page; its paragraphs then drop the
// browser's margins and inherit the rest from the document element, which
// states once what the page's style sheet gives every paragraph. Spaces
// kept there are kept in the elements around the paragraphs too, so these
// lay out their children as a column of flex items, in which the line ends
// between the tags take no room.
constexpr std::string_view kFragmentParagraphStyle = "all:revert;margin:0";
constexpr std::string_view kFragmentBlockStyle =
    "all:revert;display:flex;flex-direction:column";
constexpr std::string_view kFragmentDocumentStyle =
    ";white-space:pre-wrap;text-indent:0;text-align:start";

// The header's, body's and footer's start tags and their own rules, inline
// so that a fragment keeps them.
struct Block {
  std::string_view start;
  std::string_view style;
};
constexpr Block kHeader = {
    "<header class=\"ow-header\"",
    "color:#333;border-bottom:1px solid #999;padding-bottom:.5em;margin-bottom:1em"};
constexpr Block kBody = {"<section class=\"ow-body\"", ""};
constexpr Block kFooter = {
    "<footer class=\"ow-footer\"",
    "color:#333;border-top:1px solid #999;padding-top:.5em;margin-top:1em"};

// What text content replaces.
struct HtmlEscape {
  std::string_view operator()(char c) const { return TextEntity(c); }
  // The lanes of a vector of bytes that hold one to replace, all ones; the
  // others zero.
  template <typename Lanes>
  static auto Hits(Lanes bytes) {
    return (bytes == '&') | (bytes == '<') | (bytes == '>');
  }
  // Whether eight bytes hold one to replace: all eight compared at once.
  bool MayHold(uint64_t word) const {
    using Lanes = uint8_t __attribute__((vector_size(8)));
    Lanes bytes;
    std::memcpy(&bytes, &word, sizeof bytes);
    const auto hits = Hits(bytes);
    uint64_t any;
    std::memcpy(&any, &hits, sizeof any);
    return any != 0;
  }
};

// Stores `text` of at most kWholeBlock bytes at `at`, which has room for
// kWholeBlock, when it holds no byte HtmlEscape replaces, and returns where
// it ends; null, with nothing kept, when it holds one. The kWholeBlock bytes
// from the text's start must be readable: they are looked at and copied
// whole, only the text's own bytes counting, so that a run's length takes no
// branch.
constexpr std::size_t kWholeBlock = 16;
[[gnu::always_inline]] inline char* TryPutShortPlainWhole(char* at,
                                                          std::string_view text) {
  using Lanes = uint8_t __attribute__((vector_size(kWholeBlock)));
  constexpr Lanes kLane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  Lanes bytes;
  std::memcpy(&bytes, text.data(), sizeof bytes);
  const auto hits = HtmlEscape::Hits(bytes) & (kLane < static_cast<uint8_t>(text.size()));
  uint64_t halves[2];
  std::memcpy(halves, &hits, sizeof halves);
  if ((halves[0] | halves[1]) != 0) return nullptr;
  std::memcpy(at, &bytes, sizeof bytes);
  return at + text.size();
}

// A tag copied whole and kept in part.
using TagText = FixedBlock<8>;
// The start and end tags of each attribute's element, by its index in the
// attribute table, and the end tag of the span of a font and height after
// them.
struct Tags {
  TagText open;
  TagText close;
};
constexpr std::array<Tags, owmodel::kAttributes.size() + 1> kTags = [] {
  std::array<Tags, owmodel::kAttributes.size() + 1> tags{};
  for (std::size_t i = 0; i < owmodel::kAttributes.size(); ++i) {
    const std::string_view name = owmodel::kAttributes[i].html_tag;
    tags[i].open.Add("<");
    tags[i].open.Add(name);
    tags[i].open.Add(">");
    tags[i].close.Add("</");
    tags[i].close.Add(name);
    tags[i].close.Add(">");
  }
  tags.back().close.Add("</span>");
  return tags;
}();

// Writes the start tag of `block`, in a fragment with the fragment's own
// rules for blocks first.
void OpenBlock(OutputBuffer& out, bool fragment, const Block& block) {
  out.Append(block.start);
  if (fragment || !block.style.empty()) {
    out.Append(" style=\"");
    if (fragment) {
      out.Append(kFragmentBlockStyle);
      if (!block.style.empty()) out.Append(';');
    }
    out.Append(block.style);
    out.Append('"');
  }
  out.Append(">\n");
}

uint32_t Columns(uint32_t twips) { return twips / OW_TWIPS_PER_COLUMN; }

// The distance between lines for `line_spacing`, never below the height of
// text `char_height` tall, so that lines do not print over each other: twips,
// 10 to the half-point.
uint32_t LineHeight(uint32_t line_spacing, uint32_t char_height) {
  return std::max(line_spacing, char_height * 10);
}

// A paragraph's line height: for its tallest text, or for the document's
// text when it is empty.
uint32_t LineHeight(const owmodel::Paragraph& paragraph, uint32_t document_height) {
  uint32_t tallest = paragraph.empty() ? document_height : 0;
  for (const owmodel::ParagraphContent::Stored& piece : paragraph.content.pieces()) {
    if (piece.kind <= owmodel::PieceKind::kMark && piece.style.char_height > tallest) {
      tallest = piece.style.char_height;
    }
  }
  return LineHeight(paragraph.format.line_spacing, tallest);
}

// The columns of a ruler: through its last stop; without stops, as many as
// a stop can stand at.
uint32_t RulerColumns(const std::vector<uint32_t>& stops) {
  uint32_t last = owformat::kMaxStopColumn;
  if (!stops.empty()) last = Columns(*std::max_element(stops.begin(), stops.end()));
  return last + 1;
}

}  // namespace

// Inline in the loop over a paragraph's runs.
[[gnu::always_inline]] inline void HtmlRenderer::WriteEscaped(std::string_view text) {
  AppendEscaped(out_, text, HtmlEscape());
}

// Inline in Take: nearly every paragraph goes on in the element open.
[[gnu::always_inline]] inline void HtmlRenderer::Place(owmodel::Paragraph& paragraph) {
  if (paragraph.region == owmodel::Region::kFooter) [[unlikely]] {
    footer_.push_back(std::move(paragraph));
    return;
  }
  const Element element =
      paragraph.region == owmodel::Region::kHeader ? Element::kHeader : Element::kBody;
  if (element != open_) [[unlikely]]
    Enter(element, &paragraph);
  WriteParagraph(paragraph);
}

void HtmlRenderer::Take(owmodel::Paragraph& paragraph,
                        const owmodel::DocumentFacts& document) {
  document_ = document;
  if (!initial_style_known()) {
    waiting_.push_back(std::move(paragraph));
    return;
  }
  if (!waiting_.empty()) [[unlikely]]
    WriteWaiting();
  Place(paragraph);
}

void HtmlRenderer::End(const owmodel::DocumentFacts& document) {
  document_ = document;
  WriteWaiting();
  Enter(Element::kBody, nullptr);
  out_.Append("</section>\n");
  if (!footer_.empty()) {
    OpenBlock(out_, options_.html_fragment, kFooter);
    for (const owmodel::Paragraph& paragraph : footer_) WriteParagraph(paragraph);
    out_.Append("</footer>\n");
  }
  out_.Append("</article>\n");
  if (!options_.html_fragment) out_.Append("</body>\n</html>\n");
  out_.Finish();
}

void HtmlRenderer::WriteWaiting() {
  for (owmodel::Paragraph& paragraph : waiting_) Place(paragraph);
  waiting_.clear();
}

// The header comes first in the document and on the page; the body follows.
void HtmlRenderer::Enter(Element element, const owmodel::Paragraph* first) {
  StartDocument(first);
  if (open_ == element) return;
  if (open_ == Element::kHeader) out_.Append("</header>\n");
  OpenBlock(out_, options_.html_fragment, element == Element::kHeader ? kHeader : kBody);
  open_ = element;
}

// The document's line height is that of the first paragraph's spacing, for
// the document's text.
void HtmlRenderer::StartDocument(const owmodel::Paragraph* first) {
  if (started_) return;
  started_ = true;
  initial_style_ = {.font = initial_font(), .char_height = initial_char_height()};
  document_line_height_ = LineHeight(
      first != nullptr ? first->format.line_spacing : owformat::kDefaultLineSpacing,
      initial_char_height());
  if (!options_.html_fragment) {
    out_.Append(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>");
    WriteEscaped(options_.title);
    out_.Append("</title>\n<style>\n");
    out_.Append(kPageStyle);
    out_.Append("</style>\n</head>\n<body>\n");
  }
  out_.Append("<article class=\"ow-document\" style=\"");
  if (options_.html_fragment) {
    out_.Append(kFragmentBlockStyle);
    out_.Append(kFragmentDocumentStyle);
    out_.Append(';');
  }
  out_.Append("font-family:'Courier New',Courier,monospace");
  if (initial_char_height() > 0) {
    out_.Append(";font-size:");
    WriteDecimal(initial_char_height(), 2);
    out_.Append("pt");
  }
  out_.Append(";line-height:");
  WriteDecimal(document_line_height_, 20);
  out_.Append("pt\">\n");
}

// A paragraph's pieces are written at a cursor, one by one: a mark between
// text of its style is written as the run it would join, no tag between
// them, so the walk need not look for runs to join.
void HtmlRenderer::WriteParagraph(const owmodel::Paragraph& paragraph) {
  OutputCursor cursor(out_);
  OpenParagraph(cursor, paragraph);
  OpenInline open;
  const std::string_view bytes = paragraph.PlainText();
  const char* const bytes_end = bytes.data() + bytes.size();
  paragraph.ForEachPiece([&](const owmodel::Piece& piece) {
    switch (piece.kind) {
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        // A copy, so that the piece's address stays in the loop and its
        // fields in registers.
        WriteRun(cursor, open, owmodel::RunStyle(piece.style), piece.text, bytes_end);
        break;
      case owmodel::PieceKind::kTab:
        cursor.AppendSpaces(piece.tab.column - piece.tab.from);
        break;
      case owmodel::PieceKind::kLineBreak:
        cursor.Append("<br>");
        break;
    }
  });
  // Closes every inline element.
  cursor.Advance(CloseInlineAt(cursor.Room(TagText::kSize * kMaxInline), open, 0));
  // An empty paragraph still takes a line.
  if (paragraph.empty() || paragraph.content.EndsWith(owmodel::PieceKind::kLineBreak)) {
    cursor.Append("<br>");
  }
  cursor.Append("</p>\n");
  cursor.Commit();
}

void HtmlRenderer::OpenParagraph(OutputCursor& cursor,
                                 const owmodel::Paragraph& paragraph) {
  const owmodel::ParagraphFormat& format = paragraph.format;
  // The start tag is written into room for its longest form.
  constexpr std::size_t kMaxTag =
      sizeof "<p style=\";text-align:center;line-height:pt;padding-left:ch;"
             "text-indent:-ch\">" +
      kFragmentParagraphStyle.size() + kMaxDecimal + 2 * OutputBuffer::kMaxNumber;
  char* at = OutputBuffer::PutAt(cursor.Room(kMaxTag), "<p");
  bool styled = false;
  auto declare = [&](std::string_view declaration) {
    at = OutputBuffer::PutAt(at, styled ? ";" : " style=\"");
    at = OutputBuffer::PutAt(at, declaration);
    styled = true;
  };
  if (options_.html_fragment) declare(kFragmentParagraphStyle);
  if (format.alignment == owmodel::Alignment::kCentre) declare("text-align:center");
  if (const uint32_t height = LineHeight(paragraph, initial_style_.char_height);
      height != document_line_height_) {
    declare("line-height:");
    at = OutputBuffer::PutAt(PutDecimalAt(at, height, 20), "pt");
  }
  if (format.indent > 0) {
    // A damaged document's indent may lie far beyond its ruler.
    const uint32_t indent =
        std::min(Columns(format.indent), RulerColumns(format.tab_stops));
    declare("padding-left:");
    at = OutputBuffer::PutAt(OutputBuffer::PutNumberAt(at, indent), "ch;text-indent:-");
    at = OutputBuffer::PutAt(OutputBuffer::PutNumberAt(at, indent), "ch");
  }
  if (styled) *at++ = '"';
  *at++ = '>';
  cursor.Advance(at);
}

// One reservation for the style's tags and the text, when it is short and
// plain; text of at most kWholeBlock bytes that start kWholeBlock or more
// before the end of the paragraph's bytes (`bytes_end`) is looked at and
// copied as one block.
[[gnu::always_inline]] inline void HtmlRenderer::WriteRun(OutputCursor& cursor,
                                                          OpenInline& open,
                                                          const owmodel::RunStyle& style,
                                                          std::string_view text,
                                                          const char* bytes_end) const {
  constexpr std::size_t kMaxStyleChange =
      TagText::kSize * (kMaxInline + owmodel::kAttributes.size()) + kMaxSpanTag;
  char* at = cursor.Room(kMaxStyleChange + kMaxPlainPut);
  if (!(style == open.style)) at = ChangeStyleAt(at, open, style);
  char* const end =
      text.size() <= kWholeBlock &&
              bytes_end - text.data() >= static_cast<std::ptrdiff_t>(kWholeBlock)
          ? TryPutShortPlainWhole(at, text)
          : TryPutPlain(at, text, HtmlEscape());
  if (end != nullptr) [[likely]] {
    cursor.Advance(end);
    return;
  }
  cursor.Advance(at);
  AppendEscaped(cursor.Commit(), text, HtmlEscape());
  cursor.Resume();
}

// Inline in the loop over the runs, nearly every one of which changes the
// style on attribute-heavy documents; the open elements' count is kept in a
// local while tags are stored.
[[gnu::always_inline]] inline char* HtmlRenderer::ChangeStyleAt(
    char* at, OpenInline& open, const owmodel::RunStyle& style) const {
  const bool span = style.font != initial_style_.font ||
                    style.char_height != initial_style_.char_height;
  const bool same_span =
      span && style.font == open.span.font && style.char_height == open.span.char_height;
  // Keep the open elements, from the outermost, while the style has them.
  const unsigned kept_if = style.attributes | (same_span ? kSpanBit : 0u);
  std::size_t keep = 0;
  unsigned kept = 0;
  for (; keep < open.count && (kept_if >> open.elements[keep] & 1u) != 0; ++keep)
    kept |= 1u << open.elements[keep];
  open.style = style;
  at = CloseInlineAt(at, open, keep);
  std::size_t count = open.count;
  if (span && !(kept & kSpanBit)) {
    at = PutSpanAt(at, style);
    open.elements[count++] = kSpanIndex;
    open.span = style;
  }
  // The attributes to open, in the table's order.
  for (unsigned opening = style.attributes & ~kept; opening != 0;
       opening &= opening - 1) {
    const auto attribute = static_cast<uint8_t>(std::countr_zero(opening));
    at = kTags[attribute].open.WriteAt(at);
    open.elements[count++] = attribute;
  }
  open.count = count;
  return at;
}

// Out of line: a span opens far less often than the style changes.
[[gnu::noinline]] char* HtmlRenderer::PutSpanAt(char* at,
                                                const owmodel::RunStyle& style) const {
  at = OutputBuffer::PutAt(at, "<span");
  if (style.font != initial_style_.font) {
    at = OutputBuffer::PutAt(at, " data-font=\"");
    at = OutputBuffer::PutNumberAt(at, style.font);
    *at++ = '"';
  }
  if (style.char_height != initial_style_.char_height && style.char_height > 0) {
    at = OutputBuffer::PutAt(at, " style=\"font-size:");
    at = PutDecimalAt(at, style.char_height, 2);
    at = OutputBuffer::PutAt(at, "pt\"");
  }
  *at++ = '>';
  return at;
}

[[gnu::always_inline]] inline char* HtmlRenderer::CloseInlineAt(char* at,
                                                                OpenInline& open,
                                                                std::size_t keep) {
  std::size_t count = open.count;
  while (count > keep) at = kTags[open.elements[--count]].close.WriteAt(at);
  open.count = keep;
  return at;
}

void HtmlRenderer::WriteDecimal(uint32_t value, uint32_t divisor) {
  out_.Commit(PutDecimalAt(out_.Reserve(kMaxDecimal), value, divisor));
}

// value / divisor with at most two decimals, trailing zeros removed.
char* HtmlRenderer::PutDecimalAt(char* at, uint32_t value, uint32_t divisor) {
  const uint64_t hundredths = (uint64_t{value} * 100 + divisor / 2) / divisor;
  at = OutputBuffer::PutNumberAt(at, hundredths / 100);
  if (const uint64_t fraction = hundredths % 100; fraction != 0) {
    *at++ = '.';
    *at++ = static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) *at++ = static_cast<char>('0' + fraction % 10);
  }
  return at;
}

}  // namespace owrender
