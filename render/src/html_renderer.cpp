/*
 * Writes the document model as HTML: one article, an element for each region shown, and a
 * paragraph element for each paragraph. Write puts a full page around it unless a fragment is
 * wanted. Horizontal positions are counted in character columns and written in ch units, which
 * suits the monospace font set on the article. WriteParagraph follows the current column to size
 * tabs, and WriteRun marks only what differs from the document's initial font and height.
 */
#include "html_renderer.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "owfilter/host_routines.h"
#include "reading_order.h"

namespace owrender {
namespace {

constexpr std::string_view kPageStyle =
    "body{margin:2em auto;max-width:60em;padding:0 1em;background:#fff;color:#000}\n"
    ".ow-header,.ow-footer{color:#333}\n"
    ".ow-header{border-bottom:1px solid #999;padding-bottom:.5em;margin-bottom:1em}\n"
    ".ow-footer{border-top:1px solid #999;padding-top:.5em;margin-top:1em}\n";

// Quotes are escaped too, so the result also fits inside a double-quoted attribute. Each input
// character is looked at once, so an ampersand written by an escape is not escaped again.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// value / divisor with at most two decimals, trailing zeros removed.
std::string Decimal(uint32_t value, uint32_t divisor) {
  // Half the divisor is added to round to the nearest hundredth, and 64 bits keep the product from
  // overflowing. For 241 / 20 this is 24110 / 20 = 1205, written as 12.05.
  const uint64_t hundredths = (uint64_t{value} * 100 + divisor / 2) / divisor;
  std::string text = std::to_string(hundredths / 100);
  if (const uint64_t fraction = hundredths % 100; fraction != 0) {
    text += '.';
    // The tens digit is written even when it is zero, or 12.05 would become 12.5.
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

// A height of 21 half points gives 10.5pt.
std::string Points(uint32_t half_points) { return Decimal(half_points, 2) + "pt"; }

uint32_t Columns(uint32_t twips) { return twips / OW_TWIPS_PER_COLUMN; }

std::size_t CodePoints(std::string_view utf8) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte letter counts
  // once.
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Column of the next tab stop beyond `column`, or the next column.
uint32_t TabTarget(const ParagraphFormat& format, uint32_t column) {
  // The first stop beyond the column wins, so the stops need to be in ascending order. With stops
  // at columns 5 and 10, a tab from column 5 goes to 10. The result is greater than the column, so
  // a tab is at least one column wide.
  for (const uint32_t stop : format.tab_stops) {
    if (Columns(stop) > column) return Columns(stop);
  }
  return column + 1;
}

std::string ParagraphStyle(const ParagraphFormat& format) {
  // Line spacing is in twips, 20 to a point: the builder's default of 240 gives 12pt.
  std::string style =
      "margin:0;white-space:pre-wrap;line-height:" + Decimal(format.line_spacing, 20) +
      "pt";
  if (format.alignment == Alignment::kCentre) style += ";text-align:center";
  if (format.indent > 0) {
    const std::string columns = std::to_string(Columns(format.indent));
    // A hanging indent: the padding moves every line in, and the negative text-indent pulls the
    // first one back to the margin.
    style += ";padding-left:" + columns + "ch;text-indent:-" + columns + "ch";
  }
  return style;
}

}  // namespace

void HtmlRenderer::Write(const Document& document) {
  if (!options_.html_fragment) {
    out_ << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<title>" << Escape(options_.title) << "</title>\n"
         << "<style>\n"
         << kPageStyle << "</style>\n</head>\n<body>\n";
  }
  WriteDocumentElement(document);
  if (!options_.html_fragment) out_ << "</body>\n</html>\n";
  out_.flush();
}

void HtmlRenderer::WriteDocumentElement(const Document& document) {
  out_ << "<article class=\"ow-document\" style=\"font-family:'Courier "
          "New',Courier,monospace";
  if (document.initial_char_height > 0) {
    out_ << ";font-size:" << Points(document.initial_char_height);
  }
  out_ << "\">\n";
  for (const NamedRegion& region : ReadingOrder(document)) {
    // The body is written even when it is empty; a header or footer needs both the option and at
    // least one paragraph.
    if (!region.is_body && (!options_.header_footer || region.paragraphs.empty())) {
      continue;
    }
    const std::string_view element = region.is_body ? "section" : region.name;
    out_ << '<' << element << " class=\"ow-" << region.name << "\">\n";
    for (const Paragraph& paragraph : region.paragraphs) {
      WriteParagraph(paragraph, document);
    }
    out_ << "</" << element << ">\n";
  }
  out_ << "</article>\n";
}

void HtmlRenderer::WriteParagraph(const Paragraph& paragraph, const Document& document) {
  const ParagraphFormat& format = paragraph.format;
  out_ << "<p style=\"" << ParagraphStyle(format) << '"';
  if (!format.tab_stops.empty()) {
    out_ << " data-tab-stops=\"";
    for (std::size_t i = 0; i < format.tab_stops.size(); ++i) {
      // The stops are kept in their stored units here, not rounded down to columns.
      out_ << (i == 0 ? "" : " ") << format.tab_stops[i];
    }
    out_ << '"';
  }
  out_ << '>';
  uint32_t column = 0;
  for (const Inline& item : paragraph.content) {
    switch (item.kind) {
      case Inline::Kind::kText:
        WriteRun(item, document);
        // Each code point is taken as one column wide.
        column += static_cast<uint32_t>(CodePoints(item.text));
        break;
      case Inline::Kind::kTab: {
        const uint32_t target = TabTarget(format, column);
        // After "ab" with a stop at column 5, the span is 5 - 2 = 3ch wide and the column becomes
        // 5.
        out_ << "<span class=\"ow-tab\" style=\"display:inline-block;width:"
             << target - column << "ch\"></span>";
        column = target;
        break;
      }
      case Inline::Kind::kLineBreak:
        out_ << "<br>";
        // Lines after a break start at the padding, so tabs on them are measured from the indent
        // and not from 0.
        column = Columns(format.indent);
        break;
    }
  }
  // An empty paragraph still takes a line.
  if (paragraph.content.empty() ||
      paragraph.content.back().kind == Inline::Kind::kLineBreak) {
    // HTML shows no extra line for a break that ends a block, so a trailing one needs a second to
    // be seen.
    out_ << "<br>";
  }
  out_ << "</p>\n";
}

void HtmlRenderer::WriteRun(const Inline& run, const Document& document) {
  const bool other_font = run.style.font != document.initial_font;
  const bool other_height = run.style.char_height != document.initial_char_height;
  if (other_font || other_height) {
    out_ << "<span";
    if (other_font) out_ << " data-font=\"" << run.style.font << '"';
    // A height of zero gets no font-size, but the span is still opened, since the closing test
    // below does not look at the value.
    if (other_height && run.style.char_height > 0) {
      out_ << " style=\"font-size:" << Points(run.style.char_height) << '"';
    }
    out_ << '>';
  }
  for (std::size_t i = 0; i < kAttributes.size(); ++i) {
    if (run.style.attributes & (1u << i)) out_ << '<' << kAttributes[i].html_tag << '>';
  }
  out_ << Escape(run.text);
  // Closes in the reverse order of opening so that the tags nest: attributes 0 and 2 open as 0, 2
  // and close as 2, 0. The test comes before the decrement because the index is unsigned.
  for (std::size_t i = kAttributes.size(); i-- > 0;) {
    if (run.style.attributes & (1u << i)) out_ << "</" << kAttributes[i].html_tag << '>';
  }
  if (other_font || other_height) out_ << "</span>";
}

}  // namespace owrender
