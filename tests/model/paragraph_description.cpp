/*
 * Turns a paragraph into one line of text that a test can compare as a plain string. Describe
 * writes the region, the way the paragraph ended and the format settings, then walks the pieces in
 * order and appends an entry for each. Text and marks pass their style through StyleOf, which
 * returns nothing for the opening style, so plain text shows as bare quotes.
 */
#include "paragraph_description.h"

namespace owmodel_test {
namespace {

using owmodel::PieceKind;

// Indexed by the numeric value of a paragraph's end, so the order here must match that
// enumeration.
constexpr const char* kEndNames[] = {"break", "region end", "document end"};

std::string StyleOf(const owmodel::RunStyle& style) {
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : ",") + part; };
  for (std::size_t i = 0; i < owmodel::kAttributes.size(); ++i) {
    // Bit i stands for entry i of kAttributes, so names come out in table order, not in the order
    // they were switched on.
    if (style.attributes & (1u << i)) add(std::string(owmodel::kAttributes[i].name));
  }
  if (style.font != 1) add("font " + std::to_string(style.font));
  if (style.char_height != 24) add("height " + std::to_string(style.char_height));
  return out.empty() ? "" : "{" + out + "}";
}

}  // namespace

std::string Describe(const owmodel::Paragraph& paragraph) {
  const owmodel::ParagraphFormat& format = paragraph.format;
  std::string out = std::string(owmodel::RegionName(paragraph.region)) + " " +
                    kEndNames[static_cast<int>(paragraph.end)];
  if (format.alignment == owmodel::Alignment::kCentre) out += " centre";
  if (format.indent != 0) out += " indent " + std::to_string(format.indent);
  if (format.line_spacing != 240)
    out += " spacing " + std::to_string(format.line_spacing);
  if (!format.tab_stops.empty()) {
    out += " stops";
    for (const uint32_t stop : format.tab_stops) out += " " + std::to_string(stop);
  }
  // A paragraph without pieces stops here, as in "body break:".
  out += ":";
  paragraph.ForEachPiece([&out](const owmodel::Piece& piece) {
    out += " ";
    switch (piece.kind) {
      case PieceKind::kText:
        out += "\"" + std::string(piece.text) + "\"" + StyleOf(piece.style);
        break;
      case PieceKind::kMark:
        out += "mark" + StyleOf(piece.style);
        break;
      case PieceKind::kTab:
        out += "tab " + std::to_string(piece.tab.from) + ">" +
               std::to_string(piece.tab.column) +
               (piece.tab.stop == owmodel::TabTarget::kNoStop
                    ? " no stop"
                    : " stop " + std::to_string(piece.tab.stop));
        break;
      case PieceKind::kLineBreak:
        out += "br";
        break;
    }
  });
  return out;
}

}  // namespace owmodel_test
