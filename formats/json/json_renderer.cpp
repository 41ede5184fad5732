#include "json_renderer.h"

#include <cstdio>
#include <set>
#include <string>
#include <string_view>

namespace owrender {
namespace {

constexpr int kModelVersion = 1;

// The blocks in the order a reader meets them on the page.
constexpr owmodel::Region kReadingOrder[] = {
    owmodel::Region::kHeader, owmodel::Region::kBody, owmodel::Region::kFooter};

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + '"';
}

template <typename Range, typename Item>
void WriteList(std::ostream& out, const Range& range, Item item) {
  out << '[';
  bool first = true;
  for (const auto& element : range) {
    if (!first) out << ", ";
    first = false;
    item(element);
  }
  out << ']';
}

}  // namespace

void JsonRenderer::Take(owmodel::Paragraph& paragraph, const owmodel::DocumentFacts&) {
  // A copy holds only the bytes in use; the model keeps its buffer.
  regions_[static_cast<std::size_t>(paragraph.region)].push_back(paragraph);
}

void JsonRenderer::End(const owmodel::DocumentFacts& document) {
  std::set<uint32_t> fonts;
  for (const auto& region : regions_) {
    for (const owmodel::Paragraph& paragraph : region) {
      paragraph.ForEachRun([&fonts](const owmodel::Piece& piece) {
        if (piece.kind == owmodel::PieceKind::kText) fonts.insert(piece.style.font);
      });
    }
  }
  out_ << "{\n  \"model\": \"owconvert-document\",\n  \"version\": " << kModelVersion
       << ",\n  \"complete\": " << (document.complete ? "true" : "false")
       << ",\n  \"defaults\": {\"font\": " << document.first_font.value_or(0)
       << ", \"charHeight\": " << document.first_char_height.value_or(0)
       << "},\n  \"fonts\": ";
  WriteList(out_, fonts, [this](uint32_t font) { out_ << font; });
  out_ << ",\n  \"regions\": {";
  bool first_region = true;
  for (const owmodel::Region region : kReadingOrder) {
    out_ << (first_region ? "\n" : ",\n") << "    " << Quoted(owmodel::RegionName(region))
         << ": [";
    first_region = false;
    const auto& paragraphs = regions_[static_cast<std::size_t>(region)];
    if (!paragraphs.empty()) {
      bool first = true;
      for (const owmodel::Paragraph& paragraph : paragraphs) {
        out_ << (first ? "\n" : ",\n");
        first = false;
        WriteParagraph(paragraph);
      }
      out_ << "\n    ";
    }
    out_ << ']';
  }
  out_ << "\n  }\n}\n";
  out_.flush();
}

void JsonRenderer::WriteParagraph(const owmodel::Paragraph& paragraph) {
  const owmodel::ParagraphFormat& format = paragraph.format;
  out_ << "      {\"alignment\": "
       << (format.alignment == owmodel::Alignment::kCentre ? "\"center\"" : "\"left\"")
       << ", \"indent\": " << format.indent
       << ", \"lineSpacing\": " << format.line_spacing << ", \"tabStops\": ";
  WriteList(out_, format.tab_stops, [this](uint32_t stop) { out_ << stop; });
  out_ << ",\n       \"content\": [";
  bool first = true;
  paragraph.ForEachRun([&](const owmodel::Piece& piece) {
    out_ << (first ? "\n" : ",\n") << "         ";
    first = false;
    WriteRun(piece);
  });
  out_ << (paragraph.empty() ? "]}" : "\n       ]}");
}

void JsonRenderer::WriteRun(const owmodel::Piece& run) {
  switch (run.kind) {
    case owmodel::PieceKind::kTab:
      out_ << "{\"type\": \"tab\"}";
      return;
    case owmodel::PieceKind::kLineBreak:
      out_ << "{\"type\": \"lineBreak\"}";
      return;
    case owmodel::PieceKind::kText:
    case owmodel::PieceKind::kMark:
      break;
  }
  out_ << "{\"type\": \"text\", \"text\": " << Quoted(run.text) << ", \"attributes\": [";
  bool first = true;
  for (std::size_t i = 0; i < owmodel::kAttributes.size(); ++i) {
    if (!(run.style.attributes & (1u << i))) continue;
    out_ << (first ? "" : ", ") << Quoted(owmodel::kAttributes[i].name);
    first = false;
  }
  out_ << "], \"font\": " << run.style.font
       << ", \"charHeight\": " << run.style.char_height << '}';
}

}  // namespace owrender
