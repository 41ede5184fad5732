#include "paragraph_xml.h"

#include <algorithm>
#include <charconv>

#include "owfilter/host_routines.h"
#include "package_parts.h"
#include "shared/escape.h"

namespace owrender::docx {
namespace {

using owmodel::PieceKind;

static_assert(owmodel::kAttributes.size() == 4, "one run start per attribute set");

// Bit of each attribute in an AttributeSet, as kAttributes orders them.
constexpr owmodel::AttributeSet kBold = 1u << 0;
constexpr owmodel::AttributeSet kUnderline = 1u << 1;
constexpr owmodel::AttributeSet kItalic = 1u << 2;
constexpr owmodel::AttributeSet kStrikethrough = 1u << 3;
static_assert(owmodel::AttributeBit(2) == kBold &&
              owmodel::AttributeBit(4) == kUnderline &&
              owmodel::AttributeBit(10) == kItalic &&
              owmodel::AttributeBit(11) == kStrikethrough);

constexpr uint32_t kSingleLine = 240;               // w:line, lineRule auto
constexpr uint32_t kMostLines = 132 * kSingleLine;  // the most word processors take
constexpr uint32_t kMinHalfPoints = 2;              // w:sz's range
constexpr uint32_t kMaxHalfPoints = 3276;

// The bytes text cannot hold as they are: the markup characters, and the
// control characters, which XML 1.0 cannot hold at all (the model gives
// none but tabs and line ends, which are pieces of their own).
constexpr std::array<bool, 256> kNotPlain = [] {
  std::array<bool, 256> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = true;
  for (const char c : std::string_view("&<>"))
    special[static_cast<unsigned char>(c)] = true;
  return special;
}();

void AppendNumber(std::string& text, uint64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

bool IsTextual(PieceKind kind) { return kind <= PieceKind::kMark; }

// Whether a reader would lose some of the text's spaces without
// xml:space="preserve".
bool KeepsSpaces(std::string_view text) {
  return !text.empty() &&
         (text.front() == ' ' || text.back() == ' ' || text.find("  ") != text.npos);
}

// The height of the paragraph's tallest text in half-points; of the
// document's for an empty one.
uint32_t TallestText(const ParagraphView& paragraph) {
  uint32_t tallest = 0;
  for (const owmodel::ParagraphContent::Stored& piece : paragraph.pieces) {
    if (IsTextual(piece.kind)) tallest = std::max(tallest, piece.style.char_height);
  }
  if (paragraph.pieces.empty()) tallest = paragraph.document_height;
  return tallest > 0 ? tallest : kBodyHalfPoints;
}

std::string MakeRunStart(owmodel::AttributeSet attributes, bool body_font,
                         uint32_t half_points) {
  std::string properties;
  if (!body_font) properties += OtherFontProperty();
  if (attributes & kBold) properties += "<w:b/>";
  if (attributes & kItalic) properties += "<w:i/>";
  if (attributes & kStrikethrough) properties += "<w:strike/>";
  if (half_points != kBodyHalfPoints && half_points > 0) {
    const std::string size =
        std::to_string(std::clamp(half_points, kMinHalfPoints, kMaxHalfPoints));
    properties += "<w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size + "\"/>";
  }
  if (attributes & kUnderline) properties += "<w:u w:val=\"single\"/>";
  if (properties.empty()) return "<w:r>";
  return "<w:r><w:rPr>" + properties + "</w:rPr>";
}

}  // namespace

ParagraphXml::ParagraphXml(const PageLayout& page)
    : text_width_(page.width > page.margin_left + page.margin_right
                      ? page.width - page.margin_left - page.margin_right
                      : 0),
      right_margin_(page.margin_right),
      max_indent_(text_width_ > OW_TWIPS_PER_COLUMN ? text_width_ - OW_TWIPS_PER_COLUMN
                                                    : 0) {
  for (std::size_t set = 0; set < 16; ++set) {
    const auto attributes = static_cast<owmodel::AttributeSet>(set);
    run_starts_[0][set] = MakeRunStart(attributes, true, kBodyHalfPoints);
    run_starts_[1][set] = MakeRunStart(attributes, false, kBodyHalfPoints);
  }
}

void ParagraphXml::Write(const ParagraphView& paragraph, zip::ByteBuffer& out) {
  out.Append("<w:p>");
  out.Append(Properties(paragraph));
  bool run_open = false;
  owmodel::RunStyle run_style;  // the open run's
  const std::span<const owmodel::ParagraphContent::Stored> pieces = paragraph.pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const owmodel::ParagraphContent::Stored& piece = pieces[i];
    // A soft line end joins the run open whatever its style.
    if (!run_open || (piece.kind != PieceKind::kLineBreak && piece.style != run_style)) {
      if (run_open) out.Append("</w:r>");
      const bool body_font =
          !paragraph.body_font || piece.style.font == *paragraph.body_font;
      out.Append(RunStart(piece.style, body_font));
      run_open = true;
      run_style = piece.style;
    }
    switch (piece.kind) {
      case PieceKind::kText:
      case PieceKind::kMark: {
        // The text of this piece and the textual pieces of its style after
        // it, which lie next to it in the text.
        std::size_t last = i;
        while (last + 1 < pieces.size() && IsTextual(pieces[last + 1].kind) &&
               pieces[last + 1].style == piece.style) {
          ++last;
        }
        const std::string_view text =
            paragraph.text.substr(piece.begin, paragraph.PieceEnd(last) - piece.begin);
        i = last;
        out.Append(KeepsSpaces(text) ? std::string_view("<w:t xml:space=\"preserve\">")
                                     : std::string_view("<w:t>"));
        WriteText(text, out);
        out.Append("</w:t>");
        break;
      }
      case PieceKind::kTab:
        out.Append("<w:tab/>");
        break;
      case PieceKind::kLineBreak:
        out.Append("<w:br/>");
        break;
    }
  }
  if (run_open) out.Append("</w:r>");
  out.Append("</w:p>\n");
}

std::string_view ParagraphXml::Properties(const ParagraphView& paragraph) {
  std::string& xml = properties_;
  xml.clear();
  if (!paragraph.tab_stops.empty()) {
    if (!std::equal(paragraph.tab_stops.begin(), paragraph.tab_stops.end(),
                    tabs_stops_.begin(), tabs_stops_.end())) {
      tabs_stops_.assign(paragraph.tab_stops.begin(), paragraph.tab_stops.end());
      tabs_ = "<w:tabs>";
      for (const uint32_t stop : tabs_stops_) {
        tabs_ += "<w:tab w:val=\"left\" w:pos=\"";
        AppendNumber(tabs_, stop);
        tabs_ += "\"/>";
      }
      tabs_ += "</w:tabs>";
    }
    xml += tabs_;
  }
  const uint64_t text_twips = uint64_t{TallestText(paragraph)} * 10;
  const uint64_t lines = std::clamp<uint64_t>(
      (uint64_t{paragraph.line_spacing} * kSingleLine + text_twips / 2) / text_twips,
      kSingleLine, kMostLines);
  if (lines != kSingleLine) {
    xml += "<w:spacing w:line=\"";
    AppendNumber(xml, lines);
    xml += "\" w:lineRule=\"auto\"/>";
  }
  const uint32_t indent = std::min(paragraph.indent, max_indent_);
  const uint32_t reach = TabbedLineReach(paragraph);
  const uint32_t overhang =
      reach > text_width_ ? std::min(reach - text_width_, right_margin_) : 0;
  if (indent > 0 || overhang > 0) {
    xml += "<w:ind";
    if (indent > 0) {
      xml += " w:left=\"";
      AppendNumber(xml, indent);
      xml += "\" w:hanging=\"";
      AppendNumber(xml, indent);
      xml += '"';
    }
    if (overhang > 0) {
      xml += " w:right=\"-";
      AppendNumber(xml, overhang);
      xml += '"';
    }
    xml += "/>";
  }
  if (paragraph.alignment == owmodel::Alignment::kCentre)
    xml += "<w:jc w:val=\"center\"/>";
  if (!xml.empty()) {
    xml.insert(0, "<w:pPr>");
    xml += "</w:pPr>";
  }
  return xml;
}

// Columns as the model counts them: characters from the line's start, a
// tab going on at its target, a soft line end's line starting at the indent.
uint32_t ParagraphXml::TabbedLineReach(const ParagraphView& paragraph) {
  const std::span<const owmodel::ParagraphContent::Stored> pieces = paragraph.pieces;
  if (std::none_of(pieces.begin(), pieces.end(),
                   [](const auto& piece) { return piece.kind == PieceKind::kTab; })) {
    return 0;
  }
  const uint32_t indent_column = paragraph.indent / OW_TWIPS_PER_COLUMN;
  uint32_t column = 0;
  uint32_t widest = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    switch (pieces[i].kind) {
      case PieceKind::kText:
      case PieceKind::kMark:
        column += owmodel::CodePoints(paragraph.text.substr(
            pieces[i].begin, paragraph.PieceEnd(i) - pieces[i].begin));
        break;
      case PieceKind::kTab:
        column = owmodel::ParagraphFormat::TabFrom(paragraph.tab_stops, column).column;
        break;
      case PieceKind::kLineBreak:
        column = indent_column;
        break;
    }
    widest = std::max(widest, column);
  }
  return (widest + 1) * OW_TWIPS_PER_COLUMN;
}

std::string_view ParagraphXml::RunStart(const owmodel::RunStyle& style, bool body_font) {
  if (style.char_height == kBodyHalfPoints) [[likely]]
    return run_starts_[body_font ? 0 : 1][style.attributes & 0x0F];
  other_run_start_ = MakeRunStart(style.attributes, body_font, style.char_height);
  return other_run_start_;
}

void ParagraphXml::WriteText(std::string_view text, zip::ByteBuffer& out) {
  std::size_t plain = 0;  // start of the bytes not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!kNotPlain[static_cast<unsigned char>(text[i])]) [[likely]]
      continue;
    out.Append(text.substr(plain, i - plain));
    out.Append(TextEntity(text[i]));  // a control character is dropped
    plain = i + 1;
  }
  out.Append(text.substr(plain));
}

}  // namespace owrender::docx
