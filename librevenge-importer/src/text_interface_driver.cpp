#include "text_interface_driver.h"

#include <algorithm>
#include <array>

#include "owfilter/host_routines.h"

namespace libofficewriter {
namespace {

using librevenge::RVNGPropertyList;

constexpr double kTwipsPerInch = 1440.0;
constexpr uint32_t kSingleSpacing = 240;  // twips, for text of unknown height
constexpr uint32_t kColumnsLeftBesideIndent = 10;

double Inches(int64_t twips) { return static_cast<double>(twips) / kTwipsPerInch; }

// The span property each character attribute sets, by its name in the
// attribute table.
struct AttributeProperty {
  std::string_view attribute;
  const char* property;
  const char* value;
  bool draws_a_line;  // across a tab inside its span too
};
constexpr AttributeProperty kAttributeProperties[] = {
    {"bold", "fo:font-weight", "bold", false},
    {"underline", "style:text-underline-type", "single", true},
    {"italic", "fo:font-style", "italic", false},
    {"strikethrough", "style:text-line-through-type", "single", true},
};

// Entry i serves bit i of an AttributeSet.
constexpr auto kPropertyOfAttribute = [] {
  std::array<const AttributeProperty*, owmodel::kAttributes.size()> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (const AttributeProperty& entry : kAttributeProperties) {
      if (entry.attribute == owmodel::kAttributes[i].name) table[i] = &entry;
    }
  }
  return table;
}();
static_assert(std::ranges::none_of(kPropertyOfAttribute,
                                   [](const AttributeProperty* p) {
                                     return p == nullptr;
                                   }),
              "every character attribute needs its span property");

// The attributes that draw a line.
constexpr owmodel::AttributeSet kLineAttributes = [] {
  owmodel::AttributeSet set = 0;
  for (std::size_t i = 0; i < kPropertyOfAttribute.size(); ++i) {
    if (kPropertyOfAttribute[i]->draws_a_line)
      set = static_cast<owmodel::AttributeSet>(set | 1u << i);
  }
  return set;
}();

bool IsTextual(owmodel::PieceKind kind) {
  return kind == owmodel::PieceKind::kText || kind == owmodel::PieceKind::kMark;
}

// Twips: the height of the paragraph's tallest text, or the document's for
// an empty one; single spacing when neither is known.
uint32_t TextHeight(const owmodel::Paragraph& paragraph,
                    const owmodel::DocumentFacts& document) {
  uint32_t tallest = paragraph.empty() ? document.first_char_height.value_or(0) : 0;
  for (const owmodel::ParagraphContent::Stored& piece : paragraph.content.pieces()) {
    if (IsTextual(piece.kind)) tallest = std::max(tallest, piece.style.char_height);
  }
  return tallest > 0 ? tallest * 10 : kSingleSpacing;
}

// Twips: how far the paragraph's longest line reaches when it holds a tab,
// with a column to spare (the body face's characters are a hair wider than
// a tenth of an inch, so a line that just fits would wrap); 0 when it holds
// no tab (its text then wraps at the margin as prose does).
uint32_t TabbedLineReach(const owmodel::Paragraph& paragraph) {
  const auto pieces = paragraph.content.pieces();
  if (std::none_of(pieces.begin(), pieces.end(), [](const auto& piece) {
        return piece.kind == owmodel::PieceKind::kTab;
      })) {
    return 0;
  }
  uint32_t column = 0;
  uint32_t widest = 0;
  paragraph.ForEachPiece([&](const owmodel::Piece& piece) {
    switch (piece.kind) {
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        column += owmodel::CodePoints(piece.text);
        break;
      case owmodel::PieceKind::kTab:
        column = piece.tab.column;
        break;
      case owmodel::PieceKind::kLineBreak:
        column = paragraph.format.indent / OW_TWIPS_PER_COLUMN;
        break;
    }
    widest = std::max(widest, column);
  });
  return (widest + 1) * OW_TWIPS_PER_COLUMN;
}

}  // namespace

TextInterfaceDriver::TextInterfaceDriver(librevenge::RVNGTextInterface& document,
                                         const owrender::PageLayout& page)
    : document_(document), page_(page) {}

void TextInterfaceDriver::OnParagraph(owmodel::Paragraph& paragraph,
                                      const owmodel::DocumentFacts& document) noexcept {
  if (failure_) return;
  try {
    Start();
    Enter(paragraph.region);
    WriteParagraph(paragraph, document);
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void TextInterfaceDriver::OnDocumentEnd(const owmodel::DocumentFacts&) noexcept {
  if (failure_ || ended_) return;
  try {
    Start();
    CloseBlock();
    document_.closePageSpan();
    document_.endDocument();
    ended_ = true;
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void TextInterfaceDriver::Rethrow() const {
  if (failure_) std::rethrow_exception(failure_);
}

void TextInterfaceDriver::Start() {
  if (started_) return;
  started_ = true;
  document_.setDocumentMetaData(RVNGPropertyList());
  document_.startDocument(RVNGPropertyList());
  RVNGPropertyList span;
  span.insert("fo:page-width", Inches(page_.width));
  span.insert("fo:page-height", Inches(page_.height));
  span.insert("fo:margin-top", Inches(page_.margin_top));
  span.insert("fo:margin-bottom", Inches(page_.margin_bottom));
  span.insert("fo:margin-left", Inches(page_.margin_left));
  span.insert("fo:margin-right", Inches(page_.margin_right));
  document_.openPageSpan(span);
}

// The regions come in the document's order, header, footer, body; should a
// paragraph of an earlier one follow, it stays in the current one.
void TextInterfaceDriver::Enter(owmodel::Region region) {
  region = std::max(region, region_);
  if (region == region_ && (block_open_ || region == owmodel::Region::kBody)) return;
  CloseBlock();
  region_ = region;
  RVNGPropertyList every_page;
  every_page.insert("librevenge:occurrence", "all");
  if (region == owmodel::Region::kHeader) {
    document_.openHeader(every_page);
    block_open_ = true;
  } else if (region == owmodel::Region::kFooter) {
    document_.openFooter(every_page);
    block_open_ = true;
  }
}

void TextInterfaceDriver::CloseBlock() {
  if (!block_open_) return;
  block_open_ = false;
  if (region_ == owmodel::Region::kHeader) {
    document_.closeHeader();
  } else {
    document_.closeFooter();
  }
}

// A span lasts while its style does, across tabs and soft line ends, so that
// a table's cells in one style are one span; but a tab ends an underlined
// or struck-through span, whose line would run across the tab's gap.
void TextInterfaceDriver::WriteParagraph(const owmodel::Paragraph& paragraph,
                                         const owmodel::DocumentFacts& document) {
  document_.openParagraph(ParagraphProperties(paragraph, document));
  after_character_ = false;
  bool span_open = false;
  owmodel::RunStyle span_style;
  paragraph.ForEachRun([&](const owmodel::Piece& piece) {
    switch (piece.kind) {
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        if (!span_open || piece.style != span_style) {
          if (span_open) document_.closeSpan();
          document_.openSpan(SpanProperties(piece.style, document));
          span_open = true;
          span_style = piece.style;
        }
        WriteText(piece.text);
        break;
      case owmodel::PieceKind::kTab:
        if (span_open && (span_style.attributes & kLineAttributes) != 0) {
          document_.closeSpan();
          span_open = false;
        }
        document_.insertTab();
        after_character_ = false;
        break;
      case owmodel::PieceKind::kLineBreak:
        document_.insertLineBreak();
        after_character_ = false;
        break;
    }
  });
  if (span_open) document_.closeSpan();
  document_.closeParagraph();
}

const RVNGPropertyList& TextInterfaceDriver::ParagraphProperties(
    const owmodel::Paragraph& paragraph, const owmodel::DocumentFacts& document) {
  const owmodel::ParagraphFormat& format = paragraph.format;
  const uint32_t text_width = page_.width > page_.margin_left + page_.margin_right
                                  ? page_.width - page_.margin_left - page_.margin_right
                                  : 0;
  const uint32_t widest_indent =
      text_width > kColumnsLeftBesideIndent * OW_TWIPS_PER_COLUMN
          ? text_width - kColumnsLeftBesideIndent * OW_TWIPS_PER_COLUMN
          : 0;
  const double line_height =
      std::max(1.0, static_cast<double>(format.line_spacing) /
                        static_cast<double>(TextHeight(paragraph, document)));
  // A tabbed line laid out wider than the text area reaches into the right
  // margin, as far as the paper's edge, rather than wrap and break its columns.
  const uint32_t reach = TabbedLineReach(paragraph);
  const uint32_t overhang =
      reach > text_width ? std::min(reach - text_width, page_.margin_right) : 0;
  const ParagraphKey key{format.alignment, std::min(format.indent, widest_indent),
                         overhang, line_height};
  if (paragraph_cached_ && key == paragraph_key_ && format.tab_stops == paragraph_stops_)
    return paragraph_properties_;
  paragraph_key_ = key;
  paragraph_stops_ = format.tab_stops;
  paragraph_cached_ = true;

  RVNGPropertyList& properties = paragraph_properties_;
  properties.clear();
  properties.insert("fo:text-align",
                    format.alignment == owmodel::Alignment::kCentre ? "center" : "left");
  const uint32_t indent = paragraph_key_.indent;
  if (indent > 0) {
    properties.insert("fo:margin-left", Inches(indent));
    properties.insert("fo:text-indent", -Inches(indent));
  }
  if (overhang > 0) properties.insert("fo:margin-right", -Inches(overhang));
  properties.insert("fo:line-height", line_height, librevenge::RVNG_PERCENT);
  if (!format.tab_stops.empty()) {
    librevenge::RVNGPropertyListVector stops;
    // Readers take the first stop beyond a tab's column, whatever its place
    // in the ruler: the stops no tab reaches would catch tabs.
    owmodel::ParagraphFormat::ForEachReachableStop(
        format.tab_stops, [&](uint32_t position) {
          RVNGPropertyList stop;
          stop.insert("style:type", "left");
          stop.insert("style:position", Inches(int64_t{position} - indent));
          stops.append(stop);
        });
    properties.insert("style:tab-stops", stops);
  }
  return properties;
}

const RVNGPropertyList& TextInterfaceDriver::SpanProperties(
    const owmodel::RunStyle& style, const owmodel::DocumentFacts& document) {
  const bool body_font = style.font == document.first_font.value_or(style.font);
  if (span_cached_ && style == span_style_ && body_font == span_body_font_)
    return span_properties_;
  span_cached_ = true;
  span_style_ = style;
  span_body_font_ = body_font;

  RVNGPropertyList& span = span_properties_;
  span.clear();
  span.insert("style:font-name", body_font ? kBodyFont : kOtherFont);
  const uint32_t height = style.char_height > 0 ? style.char_height : kSingleSpacing / 10;
  span.insert("fo:font-size", height / 2.0, librevenge::RVNG_POINT);
  for (std::size_t i = 0; i < kPropertyOfAttribute.size(); ++i) {
    if ((style.attributes & (1u << i)) != 0)
      span.insert(kPropertyOfAttribute[i]->property, kPropertyOfAttribute[i]->value);
  }
  return span;
}

void TextInterfaceDriver::WriteText(std::string_view text) {
  std::size_t unwritten = 0;  // the characters from here on are not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') {
      after_character_ = true;
      continue;
    }
    const bool between_characters =
        after_character_ && i + 1 < text.size() && text[i + 1] != ' ';
    after_character_ = false;
    if (between_characters) continue;
    InsertText(text.substr(unwritten, i - unwritten));
    document_.insertSpace();
    unwritten = i + 1;
  }
  InsertText(text.substr(unwritten));
}

void TextInterfaceDriver::InsertText(std::string_view text) {
  if (text.empty()) return;
  text_.assign(text);
  document_.insertText(librevenge::RVNGString(text_.c_str()));
}

}  // namespace libofficewriter
