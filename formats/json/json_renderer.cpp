#include "json_renderer.h"

#include <array>
#include <charconv>
#include <string_view>

#include "shared/escape.h"
#include "shared/fixed_block.h"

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
  // AnyBelow(word, 0x20) | AnyEqual(word, '"') | AnyEqual(word, '\\') in
  // one: the three tests share their mask, the high bits of ~word, since
  // neither byte compared with has its high bit set.
  bool MayHold(uint64_t word) const {
    using word_bytes::kHighs;
    using word_bytes::kOnes;
    const uint64_t borrows = (word - kOnes * 0x20) | ((word ^ (kOnes * '"')) - kOnes) |
                             ((word ^ (kOnes * '\\')) - kOnes);
    return (borrows & ~word & kHighs) != 0;
  }
};

// What follows a run's text up to its font, for every set of attributes.
using AttributeList = FixedBlock<80>;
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

// A paragraph's object up to its indent, left-aligned or centred.
using ParagraphStart = FixedBlock<48>;
constexpr ParagraphStart MakeParagraphStart(std::string_view alignment) {
  ParagraphStart start;
  start.Add("      {\"alignment\": \"").Add(alignment).Add("\", \"indent\": ");
  return start;
}
constexpr std::array<ParagraphStart, 2> kParagraphStarts = {
    MakeParagraphStart(owmodel::AlignmentName(owmodel::Alignment::kLeft)),
    MakeParagraphStart(owmodel::AlignmentName(owmodel::Alignment::kCentre))};

}  // namespace

JsonRenderer::JsonRenderer(const RenderOptions& options, std::ostream& out)
    : ModelRenderer(options, owmodel::RunStyles::kKept), out_(out) {
  FormRunNumbers(0, 0);
}

void JsonRenderer::Take(owmodel::Paragraph& paragraph, const owmodel::DocumentFacts&) {
  if (paragraph.region == owmodel::Region::kFooter) {
    // A copy holds only the bytes in use; the model keeps its buffer.
    footer_.push_back(paragraph);
    return;
  }
  if (open_ != paragraph.region) [[unlikely]]
    Enter(paragraph.region);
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
  for (const owmodel::Paragraph& paragraph : footer_) WriteParagraph(paragraph);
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

// A run is written into room reserved for all of it but its text, and for
// its text too when the text is short and needs no escape.
void JsonRenderer::WriteText(OutputCursor& cursor, char separator, std::string_view text,
                             const owmodel::RunStyle& style) {
  constexpr std::string_view kStart = "\n         {\"type\": \"text\", \"text\": \"";
  constexpr std::size_t kRunEndRoom = AttributeList::kSize + sizeof(RunNumbers::bytes);
  char* at = cursor.Room(1 + kStart.size() + kMaxPlainPut + kRunEndRoom);
  *at = separator;
  at = OutputBuffer::PutAt(at + 1, kStart);
  char* text_end = TryPutPlain(at, text, JsonEscape());
  if (text_end == nullptr) [[unlikely]] {
    cursor.Advance(at);
    cursor.Commit();
    WriteString(text);
    cursor.Resume();
    text_end = cursor.Room(kRunEndRoom);
  }
  cursor.Advance(PutRunEnd(text_end, style));
}

// Both parts are copied whole, of the size of their room.
char* JsonRenderer::PutRunEnd(char* at, const owmodel::RunStyle& style) {
  const AttributeList& list = kAttributeLists[style.attributes];
  at = list.WriteAt(at);
  if (style.font != numbers_.font || style.char_height != numbers_.char_height)
      [[unlikely]] {
    FormRunNumbers(style.font, style.char_height);
  }
  std::memcpy(at, numbers_.bytes.data(), numbers_.bytes.size());
  NoteFont(style.font);
  return at + numbers_.size;
}

// A paragraph's pieces go in at a cursor: each piece is one reservation,
// its fixed parts whole copies, and the separator before it '[' for the
// first and ',' after, so that no piece tests whether it is the first.
void JsonRenderer::WriteParagraph(const owmodel::Paragraph& paragraph) {
  constexpr std::string_view kTab = "\n         {\"type\": \"tab\"}";
  constexpr std::string_view kLineBreak = "\n         {\"type\": \"lineBreak\"}";
  OutputCursor cursor(out_);
  PutParagraphHead(cursor, paragraph.format);
  char separator = '[';
  const auto put_fixed = [&](std::string_view piece) {
    char* const at = cursor.Room(1 + piece.size());
    *at = separator;
    cursor.Advance(OutputBuffer::PutAt(at + 1, piece));
  };
  const auto write_piece = [&](const owmodel::Piece& piece) {
    switch (piece.kind) {
      case owmodel::PieceKind::kTab:
        put_fixed(kTab);
        break;
      case owmodel::PieceKind::kLineBreak:
        put_fixed(kLineBreak);
        break;
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        WriteText(cursor, separator, piece.text, piece.style);
        break;
    }
    separator = ',';
  };
  paragraph.ForEachRun(write_piece, owmodel::Paragraph::TabTargets::kLeftOut);
  cursor.Commit().Append(paragraph.empty() ? "[]}" : "\n       ]}");
}

// A paragraph's fields up to its content, after the line end (and comma)
// that separates it from the one before; the start up to its indent is
// copied at its room's size.
void JsonRenderer::PutParagraphHead(OutputCursor& cursor,
                                    const owmodel::ParagraphFormat& format) {
  const ParagraphStart& start =
      kParagraphStarts[format.alignment == owmodel::Alignment::kCentre];
  char* at = cursor.Room(2 + ParagraphStart::kSize + OutputBuffer::kMaxNumber);
  // ",\n" after a paragraph, "\n" before the first.
  at[0] = list_empty_ ? '\n' : ',';
  at[1] = '\n';
  at += 2 - list_empty_;
  list_empty_ = false;
  cursor.Advance(OutputBuffer::PutNumberAt(start.WriteAt(at), format.indent));
  cursor.Append(RulerFields(format));
}

void JsonRenderer::FormRunNumbers(uint32_t font, uint32_t char_height) {
  char* at = numbers_.bytes.data();
  at = OutputBuffer::PutNumberAt(at, font);
  at = OutputBuffer::PutAt(at, kHeightField);
  at = OutputBuffer::PutNumberAt(at, char_height);
  *at++ = '}';
  numbers_.size = static_cast<std::size_t>(at - numbers_.bytes.data());
  numbers_.font = font;
  numbers_.char_height = char_height;
}

std::string_view JsonRenderer::RulerFields(const owmodel::ParagraphFormat& format) {
  if (format.line_spacing == ruler_line_spacing_ && format.tab_stops == ruler_stops_ &&
      !ruler_fields_.empty()) {
    return ruler_fields_;
  }
  constexpr std::string_view kLineSpacing = ", \"lineSpacing\": ";
  constexpr std::string_view kTabStops = ", \"tabStops\": [";
  constexpr std::string_view kContent = "],\n       \"content\": ";
  constexpr std::string_view kBetween = ", ";
  ruler_line_spacing_ = format.line_spacing;
  ruler_stops_ = format.tab_stops;
  const std::size_t numbers = 1 + ruler_stops_.size();
  ruler_fields_.resize(kLineSpacing.size() + kTabStops.size() + kContent.size() +
                       numbers * (kBetween.size() + OutputBuffer::kMaxNumber));
  char* const begin = ruler_fields_.data();
  char* at = OutputBuffer::PutAt(begin, kLineSpacing);
  at = OutputBuffer::PutNumberAt(at, ruler_line_spacing_);
  at = OutputBuffer::PutAt(at, kTabStops);
  for (std::size_t i = 0; i < ruler_stops_.size(); ++i) {
    if (i > 0) at = OutputBuffer::PutAt(at, kBetween);
    at = OutputBuffer::PutNumberAt(at, ruler_stops_[i]);
  }
  at = OutputBuffer::PutAt(at, kContent);
  ruler_fields_.resize(static_cast<std::size_t>(at - begin));
  return ruler_fields_;
}

void JsonRenderer::WriteString(std::string_view text) {
  AppendEscaped(out_, text, JsonEscape());
}

void JsonRenderer::NoteOtherFont(uint32_t font) { other_fonts_.insert(font); }

}  // namespace owrender
