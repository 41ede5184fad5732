/*
 * Builds a Document from the paragraphs the assembler hands over and prints it as JSON in one pass
 * when the document ends. Take converts each closed paragraph and files it under its block; End
 * adds the initial style and the completeness flag, then calls Write. From there the output nests
 * by calls, from region to paragraph to inline item, with a local flag at each level placing the
 * commas.
 */
#include "json_renderer.h"

#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "reading_order.h"

namespace owrender {
namespace {

constexpr int kModelVersion = 1;

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, the bytes of a multi-byte UTF-8 sequence are negative and would pass
    // the test below 0x20. As unsigned values they reach the last branch and are copied unchanged.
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

// The set lists each font once, in ascending order: runs in fonts 7, 2 and 7 give 2, 7.
std::set<uint32_t> FontsUsed(const Document& document) {
  std::set<uint32_t> fonts;
  for (const NamedRegion& region : ReadingOrder(document)) {
    for (const Paragraph& paragraph : region.paragraphs) {
      for (const Inline& item : paragraph.content) {
        // Tabs and line breaks carry a default style, so counting them could list a font that no
        // text uses.
        if (item.kind == Inline::Kind::kText) fonts.insert(item.style.font);
      }
    }
  }
  return fonts;
}

// The text is copied into a string because the view points into the paragraph's buffer, which the
// assembler clears and reuses after Take. A tab or line break keeps only its kind; the '\t' or
// '\n' stored for it is left out.
Paragraph ModelOf(const AssembledParagraph& assembled) {
  Paragraph paragraph{assembled.format, {}};
  assembled.content.ForEachPiece([&paragraph](const ParagraphContent::Piece& piece,
                                              std::string_view text) {
    paragraph.content.push_back(piece.kind == Inline::Kind::kText
                                    ? Inline{piece.kind, std::string(text), piece.style}
                                    : Inline{piece.kind, {}, {}});
  });
  return paragraph;
}

Region& RegionOf(Document& document, Block block) {
  switch (block) {
    case Block::kFooter:
      return document.footer;
    case Block::kBody:
      return document.body;
    case Block::kHeader:
      break;
  }
  return document.header;
}

}  // namespace

void JsonRenderer::Take(AssembledParagraph& paragraph) {
  RegionOf(document_, paragraph.block).push_back(ModelOf(paragraph));
}

void JsonRenderer::End() {
  // The initial values may be reported at any point before the end, so they are read only now; one
  // that was never reported is written as 0.
  document_.initial_font = initial_font();
  document_.initial_char_height = initial_char_height();
  document_.complete = complete();
  Write(document_);
}

void JsonRenderer::Write(const Document& document) {
  out_ << "{\n  \"model\": \"owconvert-document\",\n  \"version\": " << kModelVersion
       << ",\n  \"complete\": " << (document.complete ? "true" : "false")
       << ",\n  \"defaults\": {\"font\": " << document.initial_font
       << ", \"charHeight\": " << document.initial_char_height << "},\n  \"fonts\": ";
  WriteList(out_, FontsUsed(document),
            [this](uint32_t font) { out_ << font; });
  out_ << ",\n  \"regions\": {";
  bool first_region = true;
  // All three regions are written, also when empty; an empty one closes on its own line as [].
  for (const NamedRegion& region : ReadingOrder(document)) {
    out_ << (first_region ? "\n" : ",\n") << "    " << Quoted(region.name) << ": [";
    first_region = false;
    if (!region.paragraphs.empty()) {
      bool first = true;
      for (const Paragraph& paragraph : region.paragraphs) {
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

void JsonRenderer::WriteParagraph(const Paragraph& paragraph) {
  const ParagraphFormat& format = paragraph.format;
  out_ << "      {\"alignment\": "
       << (format.alignment == Alignment::kCentre ? "\"center\"" : "\"left\"")
       << ", \"indent\": " << format.indent
       << ", \"lineSpacing\": " << format.line_spacing << ", \"tabStops\": ";
  WriteList(out_, format.tab_stops, [this](uint32_t stop) { out_ << stop; });
  out_ << ",\n       \"content\": [";
  bool first = true;
  for (const Inline& item : paragraph.content) {
    out_ << (first ? "\n" : ",\n") << "         ";
    first = false;
    WriteInline(item);
  }
  out_ << (paragraph.content.empty() ? "]}" : "\n       ]}");
}

void JsonRenderer::WriteInline(const Inline& item) {
  switch (item.kind) {
    case Inline::Kind::kTab:
      out_ << "{\"type\": \"tab\"}";
      return;
    case Inline::Kind::kLineBreak:
      out_ << "{\"type\": \"lineBreak\"}";
      return;
    case Inline::Kind::kText:
      break;
  }
  out_ << "{\"type\": \"text\", \"text\": " << Quoted(item.text) << ", \"attributes\": [";
  bool first = true;
  // Bit i of the set stands for entry i of kAttributes, so names come out in table order: a set of
  // 5 writes entries 0 and 2.
  for (std::size_t i = 0; i < kAttributes.size(); ++i) {
    if (!(item.style.attributes & (1u << i))) continue;
    out_ << (first ? "" : ", ") << Quoted(kAttributes[i].name);
    first = false;
  }
  out_ << "], \"font\": " << item.style.font
       << ", \"charHeight\": " << item.style.char_height << '}';
}

}  // namespace owrender
