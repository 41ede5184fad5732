#include "html_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "owfilter/host_routines.h"
#include "owformat/facts.h"

namespace owrender {
namespace {

constexpr std::string_view kPageStyle =
    "body{margin:2em auto;max-width:60em;padding:0 1em;background:#fff;color:#000}\n";

// The header's and footer's own rules, inline so that a fragment keeps them.
constexpr std::string_view kHeaderStart =
    "<header class=\"ow-header\" style=\"color:#333;border-bottom:1px solid #999;"
    "padding-bottom:.5em;margin-bottom:1em\">\n";
constexpr std::string_view kFooterStart =
    "<footer class=\"ow-footer\" style=\"color:#333;border-top:1px solid #999;"
    "padding-top:.5em;margin-top:1em\">\n";

// The bytes EscapeOf replaces, for a scan that tests one table entry a byte.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> needs{};
  for (const char c : std::string_view("&<>\""))
    needs[static_cast<unsigned char>(c)] = true;
  return needs;
}();

std::string_view EscapeOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return {};
  }
}

uint32_t Columns(uint32_t twips) { return twips / OW_TWIPS_PER_COLUMN; }

// A paragraph's distance between lines, never below the height of its
// tallest text (of the document's text for an empty one), so that lines do
// not print over each other: twips, 10 to the half-point.
uint32_t LineHeight(const owmodel::Paragraph& paragraph, uint32_t document_height) {
  uint32_t tallest = paragraph.empty() ? document_height : 0;
  for (const owmodel::ParagraphContent::Stored& piece : paragraph.content.pieces()) {
    if (piece.kind <= owmodel::PieceKind::kMark && piece.style.char_height > tallest) {
      tallest = piece.style.char_height;
    }
  }
  return std::max(paragraph.format.line_spacing, tallest * 10);
}

// The columns of a ruler: through its last stop; without stops, as many as
// a stop can stand at.
uint32_t RulerColumns(const std::vector<uint32_t>& stops) {
  uint32_t last = owformat::kMaxStopColumn;
  if (!stops.empty()) last = Columns(*std::max_element(stops.begin(), stops.end()));
  return last + 1;
}

}  // namespace

void HtmlRenderer::Take(owmodel::Paragraph& paragraph,
                        const owmodel::DocumentFacts& document) {
  document_ = document;
  if (!initial_style_known()) {
    waiting_.push_back(std::move(paragraph));
    return;
  }
  WriteWaiting();
  Place(paragraph);
}

void HtmlRenderer::End(const owmodel::DocumentFacts& document) {
  document_ = document;
  WriteWaiting();
  Enter(Element::kBody);
  out_.Append("</section>\n");
  if (!footer_.empty()) {
    out_.Append(kFooterStart);
    for (const owmodel::Paragraph& paragraph : footer_) WriteParagraph(paragraph);
    out_.Append("</footer>\n");
  }
  out_.Append("</article>\n");
  if (!options_.html_fragment) out_.Append("</body>\n</html>\n");
  out_.Finish();
}

void HtmlRenderer::Place(owmodel::Paragraph& paragraph) {
  if (paragraph.region == owmodel::Region::kFooter) {
    footer_.push_back(std::move(paragraph));
    return;
  }
  Enter(paragraph.region == owmodel::Region::kHeader ? Element::kHeader : Element::kBody);
  WriteParagraph(paragraph);
}

void HtmlRenderer::WriteWaiting() {
  for (owmodel::Paragraph& paragraph : waiting_) Place(paragraph);
  waiting_.clear();
}

// The header comes first in the document and on the page; the body follows.
void HtmlRenderer::Enter(Element element) {
  StartDocument();
  if (open_ == element) return;
  if (open_ == Element::kHeader) out_.Append("</header>\n");
  out_.Append(element == Element::kHeader ? kHeaderStart
                                          : "<section class=\"ow-body\">\n");
  open_ = element;
}

void HtmlRenderer::StartDocument() {
  if (started_) return;
  started_ = true;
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
  out_.Append(
      "<article class=\"ow-document\" style=\"font-family:'Courier "
      "New',Courier,monospace");
  if (initial_char_height() > 0) {
    out_.Append(";font-size:");
    WriteDecimal(initial_char_height(), 2);
    out_.Append("pt");
  }
  out_.Append("\">\n");
}

void HtmlRenderer::WriteParagraph(const owmodel::Paragraph& paragraph) {
  const owmodel::ParagraphFormat& format = paragraph.format;
  out_.Append("<p style=\"margin:0;white-space:pre-wrap;line-height:");
  WriteDecimal(LineHeight(paragraph, initial_char_height()), 20);
  out_.Append("pt");
  if (format.alignment == owmodel::Alignment::kCentre) out_.Append(";text-align:center");
  if (format.indent > 0) {
    // A damaged document's indent may lie far beyond its ruler.
    const uint32_t indent =
        std::min(Columns(format.indent), RulerColumns(format.tab_stops));
    out_.Append(";padding-left:");
    out_.AppendNumber(indent);
    out_.Append("ch;text-indent:-");
    out_.AppendNumber(indent);
    out_.Append("ch");
  }
  out_.Append('"');
  if (!format.tab_stops.empty()) out_.Append(TabStopsAttribute(format.tab_stops));
  out_.Append('>');
  paragraph.ForEachRun([&](const owmodel::Piece& piece) {
    switch (piece.kind) {
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        WriteRun(piece.style, piece.text);
        break;
      case owmodel::PieceKind::kTab:
        out_.Append("<span class=\"ow-tab\" style=\"display:inline-block;width:");
        out_.AppendNumber(piece.tab.column - piece.tab.from);
        out_.Append("ch\"></span>");
        break;
      case owmodel::PieceKind::kLineBreak:
        out_.Append("<br>");
        break;
    }
  });
  // An empty paragraph still takes a line.
  if (paragraph.empty() || paragraph.content.EndsWith(owmodel::PieceKind::kLineBreak)) {
    out_.Append("<br>");
  }
  out_.Append("</p>\n");
}

std::string_view HtmlRenderer::TabStopsAttribute(const std::vector<uint32_t>& stops) {
  if (stops != attribute_stops_) {
    attribute_stops_ = stops;
    tab_stops_attribute_ = " data-tab-stops=\"";
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (i > 0) tab_stops_attribute_ += ' ';
      tab_stops_attribute_ += std::to_string(stops[i]);
    }
    tab_stops_attribute_ += '"';
  }
  return tab_stops_attribute_;
}

void HtmlRenderer::WriteRun(owmodel::RunStyle style, std::string_view text) {
  const bool other_font = style.font != initial_font();
  const bool other_height = style.char_height != initial_char_height();
  if (other_font || other_height) {
    out_.Append("<span");
    if (other_font) {
      out_.Append(" data-font=\"");
      out_.AppendNumber(style.font);
      out_.Append('"');
    }
    if (other_height && style.char_height > 0) {
      out_.Append(" style=\"font-size:");
      WriteDecimal(style.char_height, 2);
      out_.Append("pt\"");
    }
    out_.Append('>');
  }
  for (std::size_t i = 0; i < owmodel::kAttributes.size(); ++i) {
    if (style.attributes & (1u << i)) {
      out_.Append('<');
      out_.Append(owmodel::kAttributes[i].html_tag);
      out_.Append('>');
    }
  }
  WriteEscaped(text);
  for (std::size_t i = owmodel::kAttributes.size(); i-- > 0;) {
    if (style.attributes & (1u << i)) {
      out_.Append("</");
      out_.Append(owmodel::kAttributes[i].html_tag);
      out_.Append('>');
    }
  }
  if (other_font || other_height) out_.Append("</span>");
}

void HtmlRenderer::WriteEscaped(std::string_view text) {
  std::size_t plain = 0;  // start of the bytes not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!kNeedsEscape[static_cast<unsigned char>(text[i])]) [[likely]]
      continue;
    out_.Append(text.substr(plain, i - plain));
    out_.Append(EscapeOf(text[i]));
    plain = i + 1;
  }
  out_.Append(text.substr(plain));
}

// value / divisor with at most two decimals, trailing zeros removed.
void HtmlRenderer::WriteDecimal(uint32_t value, uint32_t divisor) {
  const uint64_t hundredths = (uint64_t{value} * 100 + divisor / 2) / divisor;
  out_.AppendNumber(hundredths / 100);
  if (const uint64_t fraction = hundredths % 100; fraction != 0) {
    out_.Append('.');
    out_.Append(static_cast<char>('0' + fraction / 10));
    if (fraction % 10 != 0) out_.Append(static_cast<char>('0' + fraction % 10));
  }
}

}  // namespace owrender
