#include "json_renderer.h"

#include <array>
#include <charconv>
#include <string_view>

#include "shared/escape.h"

namespace owrender {
namespace {

constexpr int kModelVersion = 2;

// The blocks in the order a reader meets them on the page.
constexpr std::array<owmodel::Region, 3> kReadingOrder = {
    owmodel::Region::kHeader, owmodel::Region::kBody, owmodel::Region::kFooter};

constexpr std::size_t OrderOf(owmodel::Region region) {
  for (std::size_t i = 0; i < kReadingOrder.size(); ++i) {
    if (kReadingOrder[i] == region) return i;
  }
  return 0;
}

// \u00XX for every control byte.
constexpr std::array<std::array<char, 6>, 0x20> kControlEscapes = [] {
  std::array<std::array<char, 6>, 0x20> escapes{};
  constexpr std::string_view kHex = "0123456789abcdef";
  for (std::size_t byte = 0; byte < escapes.size(); ++byte) {
    escapes[byte] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
  }
  return escapes;
}();

// What a JSON string replaces: the quote, the backslash and control bytes.
struct JsonEscape {
  std::string_view operator()(char c) const {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return {kControlEscapes[byte].data(), kControlEscapes[byte].size()};
    if (c == '"') return "\\\"";
    if (c == '\\') return "\\\\";
    return {};
  }
  bool MayHold(uint64_t word) const {
    return (word_bytes::AnyEqual(word, '"') | word_bytes::AnyEqual(word, '\\') |
            word_bytes::AnyBelow(word, 0x20)) != 0;
  }
};

// What follows a run's text up to its font, for every set of attributes.
struct AttributeList {
  std::array<char, 96> bytes{};
  std::size_t size = 0;
  constexpr void Add(std::string_view text) {
    for (const char c : text) bytes[size++] = c;
  }
  std::string_view view() const { return {bytes.data(), size}; }
};
constexpr std::array<AttributeList, 1u << owmodel::kAttributes.size()> kAttributeLists =
    [] {
      std::array<AttributeList, 1u << owmodel::kAttributes.size()> lists{};
      for (std::size_t set = 0; set < lists.size(); ++set) {
        lists[set].Add("\", \"attributes\": [");
        bool first = true;
        for (std::size_t i = 0; i < owmodel::kAttributes.size(); ++i) {
          if (!(set & (1u << i))) continue;
          lists[set].Add(first ? "\"" : ", \"");
          lists[set].Add(owmodel::kAttributes[i].name);
          lists[set].Add("\"");
          first = false;
        }
        lists[set].Add("], \"font\": ");
      }
      return lists;
    }();

}  // namespace

void JsonRenderer::Take(owmodel::Paragraph& paragraph, const owmodel::DocumentFacts&) {
  if (paragraph.region == owmodel::Region::kFooter) {
    // A copy holds only the bytes in use; the model keeps its buffer.
    footer_.push_back(paragraph);
    return;
  }
  Enter(paragraph.region);
  out_.Append(list_empty_ ? "\n" : ",\n");
  list_empty_ = false;
  WriteParagraph(paragraph);
}

void JsonRenderer::Start() {
  if (started_) return;
  started_ = true;
  out_.Append("{\n  \"model\": \"owconvert-document\",\n  \"version\": ");
  out_.AppendNumber(kModelVersion);
  out_.Append(",\n  \"regions\": {");
}

// The lists come in reading order: header, body, footer.
void JsonRenderer::Enter(owmodel::Region region) {
  Start();
  if (open_ == region) return;
  const std::size_t from = open_ ? OrderOf(*open_) + 1 : 0;
  CloseList();
  for (std::size_t i = from; i <= OrderOf(region); ++i) {
    out_.Append(i == 0 ? "\n    \"" : ",\n    \"");
    out_.Append(owmodel::RegionName(kReadingOrder[i]));
    out_.Append("\": [");
    if (i < OrderOf(region)) out_.Append(']');
  }
  open_ = region;
  list_empty_ = true;
}

void JsonRenderer::CloseList() {
  if (open_) out_.Append(list_empty_ ? "]" : "\n    ]");
  open_.reset();
}

void JsonRenderer::End(const owmodel::DocumentFacts& document) {
  Enter(owmodel::Region::kFooter);
  for (const owmodel::Paragraph& paragraph : footer_) {
    out_.Append(list_empty_ ? "\n" : ",\n");
    list_empty_ = false;
    WriteParagraph(paragraph);
  }
  CloseList();
  out_.Append("\n  },\n  \"defaults\": {\"font\": ");
  out_.AppendNumber(document.first_font.value_or(0));
  out_.Append(", \"charHeight\": ");
  out_.AppendNumber(document.first_char_height.value_or(0));
  out_.Append("},\n  \"fonts\": [");
  bool first = true;
  auto list = [&](uint32_t font) {
    out_.Append(first ? "" : ", ");
    out_.AppendNumber(font);
    first = false;
  };
  for (uint32_t font = 0; font < small_fonts_.size(); ++font) {
    if (small_fonts_[font]) list(font);
  }
  for (const uint32_t font : other_fonts_) list(font);
  out_.Append("],\n  \"complete\": ");
  out_.Append(document.complete ? "true" : "false");
  out_.Append("\n}\n");
  out_.Finish();
}

void JsonRenderer::WriteParagraph(const owmodel::Paragraph& paragraph) {
  const owmodel::ParagraphFormat& format = paragraph.format;
  out_.Append("      {\"alignment\": ");
  out_.Append(format.alignment == owmodel::Alignment::kCentre ? "\"center\""
                                                              : "\"left\"");
  out_.Append(", \"indent\": ");
  out_.AppendNumber(format.indent);
  out_.Append(", \"lineSpacing\": ");
  out_.AppendNumber(format.line_spacing);
  out_.Append(", \"tabStops\": ");
  out_.Append(TabStopsList(format.tab_stops));
  out_.Append(",\n       \"content\": [");
  bool first = true;
  const auto write_piece = [&](const owmodel::Piece& piece) {
    if (!first) out_.Append(',');
    first = false;
    switch (piece.kind) {
      case owmodel::PieceKind::kTab:
        out_.Append("\n         {\"type\": \"tab\"}");
        break;
      case owmodel::PieceKind::kLineBreak:
        out_.Append("\n         {\"type\": \"lineBreak\"}");
        break;
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        WriteText(piece);
        break;
    }
  };
  paragraph.ForEachRun(write_piece, owmodel::Paragraph::TabTargets::kLeftOut);
  out_.Append(paragraph.empty() ? "]}" : "\n       ]}");
}

// A run is written into room reserved for all of it but its text, and for
// its text too when the text is short and needs no escape.
void JsonRenderer::WriteText(const owmodel::Piece& run) {
  constexpr std::string_view kStart = "\n         {\"type\": \"text\", \"text\": \"";
  constexpr std::string_view kHeight = ", \"charHeight\": ";
  constexpr std::size_t kShortText = 64;
  constexpr std::size_t kEnd =
      sizeof(AttributeList::bytes) + kHeight.size() + 2 * OutputBuffer::kMaxNumber + 1;
  char* at = out_.Reserve(kStart.size() + kShortText + kEnd);
  at = OutputBuffer::PutAt(at, kStart);
  if (run.text.size() <= kShortText && !MayNeedEscape(run.text, JsonEscape()))
      [[likely]] {
    at = OutputBuffer::PutAt(at, run.text);
  } else {
    out_.Commit(at);
    WriteString(run.text);
    at = out_.Reserve(kEnd);
  }
  at = OutputBuffer::PutAt(at, kAttributeLists[run.style.attributes].view());
  at = OutputBuffer::PutNumberAt(at, run.style.font);
  at = OutputBuffer::PutAt(at, kHeight);
  at = OutputBuffer::PutNumberAt(at, run.style.char_height);
  *at++ = '}';
  out_.Commit(at);
  NoteFont(run.style.font);
}

std::string_view JsonRenderer::TabStopsList(const std::vector<uint32_t>& stops) {
  if (stops != list_stops_ || tab_stops_list_.empty()) {
    list_stops_ = stops;
    tab_stops_list_ = "[";
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (i > 0) tab_stops_list_ += ", ";
      tab_stops_list_ += std::to_string(stops[i]);
    }
    tab_stops_list_ += ']';
  }
  return tab_stops_list_;
}

void JsonRenderer::WriteString(std::string_view text) {
  AppendEscaped(out_, text, JsonEscape());
}

void JsonRenderer::NoteOtherFont(uint32_t font) { other_fonts_.insert(font); }

}  // namespace owrender
