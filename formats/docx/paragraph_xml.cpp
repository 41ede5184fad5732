#include "paragraph_xml.h"

#include <algorithm>
#include <cstring>

#include "owfilter/host_routines.h"
#include "package_parts.h"
#include "shared/escape.h"
#include "shared/output_buffer.h"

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

// Which bytes of eight text cannot hold as they are, give or take: any
// below 0x20, '&', and '<' and '>' (the two bytes that are '>' with bit 1
// set).
struct TextEscape {
  bool MayHold(uint64_t word) const {
    return (word_bytes::AnyBelow(word, 0x20) | word_bytes::AnyEqual(word, '&') |
            word_bytes::AnyEqual(word | (word_bytes::kOnes * 2), '>')) != 0;
  }
};

// A w:t's tags.
constexpr std::string_view kPreservingTextStart = "<w:t xml:space=\"preserve\">";
constexpr std::string_view kTextEnd = "</w:t>";
constexpr std::size_t kTextTagsMost = kPreservingTextStart.size() + kTextEnd.size();
// The longest an entity is, against the one byte it stands for.
constexpr std::size_t kEntityMost = 5;
// A paragraph's tags and properties other than its w:tabs and runs, at most.
constexpr std::size_t kParagraphMost = 256;

// A w:t's opening, by whether the text's spaces are kept.
using TextStartBlock = FixedBlock<32>;
constexpr std::array<TextStartBlock, 2> kTextStarts = {
    MakeFixedBlock<TextStartBlock::kSize>("<w:t>"),
    MakeFixedBlock<TextStartBlock::kSize>(kPreservingTextStart)};

// Text of at most this many bytes is looked at and copied as two words of
// eight.
constexpr std::size_t kShortText = 16;
static_assert(kShortText <= ParagraphView::kTextReadAhead);
// The bytes of the two words that hold text of each size.
struct ShortMasks {
  uint64_t low = 0;
  uint64_t high = 0;
};
constexpr std::array<ShortMasks, kShortText + 1> kShortMasks = [] {
  std::array<ShortMasks, kShortText + 1> masks{};
  for (std::size_t size = 0; size <= kShortText; ++size) {
    for (std::size_t i = 0; i < size; ++i) {
      (i < 8 ? masks[size].low : masks[size].high) |= uint64_t{0xFF} << (8 * (i % 8));
    }
  }
  return masks;
}();

char* Put(char* at, std::string_view bytes) { return OutputBuffer::PutAt(at, bytes); }
char* PutNumber(char* at, uint64_t value) { return OutputBuffer::PutNumberAt(at, value); }

void AppendNumber(std::string& text, uint64_t value) {
  char digits[OutputBuffer::kMaxNumber];
  text.append(digits, PutNumber(digits, value));
}

// Whether the text holds two spaces together, eight pairs at a time.
bool HasDoubleSpace(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  auto pairs = [](uint64_t word) {
    const uint64_t spaces = word_bytes::EqualBytes(word, ' ');
    return spaces & spaces >> 8;  // at the first byte of each pair
  };
  if (n >= 5 && n <= 7) {
    // The first four bytes and the last four, which overlap: every pair
    // lies in one of them.
    uint32_t first, last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    return (pairs(first | uint64_t{last} << 32) & 0x0080808000808080u) != 0;
  }
  std::size_t i = 0;
  for (; i + 9 <= n; i += 8) {
    if ((word_bytes::EqualBytes(word_bytes::Load(p + i), ' ') &
         word_bytes::EqualBytes(word_bytes::Load(p + i + 1), ' ')) != 0)
      return true;
  }
  for (; i + 1 < n; ++i) {
    if (p[i] == ' ' && p[i + 1] == ' ') return true;
  }
  return false;
}

bool IsTextual(PieceKind kind) { return kind <= PieceKind::kMark; }

// Whether a reader would lose some of the text's spaces without
// xml:space="preserve".
bool KeepsSpaces(std::string_view text) {
  return !text.empty() &&
         (text.front() == ' ' || text.back() == ' ' || HasDoubleSpace(text));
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
    run_starts_[0][set] = MakeFixedBlock<RunStartBlock::kSize>(
        MakeRunStart(attributes, true, kBodyHalfPoints));
    run_starts_[1][set] = MakeFixedBlock<RunStartBlock::kSize>(
        MakeRunStart(attributes, false, kBodyHalfPoints));
  }
  // Every property, in the other font and a size of the most digits.
  run_start_most_ = MakeRunStart(0x0F, false, kMaxHalfPoints).size();
}

// Each piece is given room for a run's end and the next one's start, and a
// tab, a line end or a w:t's opening; the text and its tags, room of their
// own.
void ParagraphXml::Write(const ParagraphView& paragraph, zip::ByteBuffer& out) {
  if (!paragraph.tab_stops.empty()) UpdateTabs(paragraph.tab_stops);
  char* at = out.Reserve(kParagraphMost + tabs_.size());
  at = Put(at, "<w:p>");
  at = PutProperties(paragraph, at);
  bool run_open = false;
  owmodel::RunStyle run_style;  // the open run's
  const std::size_t piece_most = run_start_most_ + kParagraphMost;
  const std::span<const owmodel::ParagraphContent::Stored> pieces = paragraph.pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const owmodel::ParagraphContent::Stored& piece = pieces[i];
    at = out.Room(at, piece_most);
    // A soft line end joins the run open whatever its style.
    if (!run_open || (piece.kind != PieceKind::kLineBreak && piece.style != run_style)) {
      if (run_open) at = Put(at, "</w:r>");
      const bool body_font =
          !paragraph.body_font || piece.style.font == *paragraph.body_font;
      at = PutRunStart(piece.style, body_font, at);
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
        at = PutText(text, out, at);
        break;
      }
      case PieceKind::kTab:
        at = Put(at, "<w:tab/>");
        break;
      case PieceKind::kLineBreak:
        at = Put(at, "<w:br/>");
        break;
    }
  }
  at = out.Room(at, kParagraphMost);
  if (run_open) at = Put(at, "</w:r>");
  at = Put(at, "</w:p>\n");
  out.Commit(at);
}

void ParagraphXml::UpdateTabs(std::span<const uint32_t> stops) {
  if (std::equal(stops.begin(), stops.end(), tabs_stops_.begin(), tabs_stops_.end()))
    return;
  tabs_stops_.assign(stops.begin(), stops.end());
  tabs_ascending_ = std::is_sorted(stops.begin(), stops.end());
  // A word processor takes the first stop beyond a tab's column, whatever
  // its place in the ruler: the stops no tab reaches would catch tabs.
  tabs_ = "<w:tabs>";
  owmodel::ParagraphFormat::ForEachReachableStop(tabs_stops_, [this](uint32_t stop) {
    tabs_ += "<w:tab w:val=\"left\" w:pos=\"";
    AppendNumber(tabs_, stop);
    tabs_ += "\"/>";
  });
  tabs_ += "</w:tabs>";
}

char* ParagraphXml::PutProperties(const ParagraphView& paragraph, char* at) {
  const bool tabs = !paragraph.tab_stops.empty();
  const uint64_t text_twips = uint64_t{TallestText(paragraph)} * 10;
  const uint64_t lines = std::clamp<uint64_t>(
      (uint64_t{paragraph.line_spacing} * kSingleLine + text_twips / 2) / text_twips,
      kSingleLine, kMostLines);
  const uint32_t indent = std::min(paragraph.indent, max_indent_);
  const uint32_t reach = TabbedLineReach(paragraph);
  const uint32_t overhang =
      reach > text_width_ ? std::min(reach - text_width_, right_margin_) : 0;
  const bool centred = paragraph.alignment == owmodel::Alignment::kCentre;
  if (!tabs && lines == kSingleLine && indent == 0 && overhang == 0 && !centred)
    return at;
  at = Put(at, "<w:pPr>");
  if (tabs) at = Put(at, tabs_);
  if (lines != kSingleLine) {
    at = Put(at, "<w:spacing w:line=\"");
    at = PutNumber(at, lines);
    at = Put(at, "\" w:lineRule=\"auto\"/>");
  }
  if (indent > 0 || overhang > 0) {
    at = Put(at, "<w:ind");
    if (indent > 0) {
      at = Put(at, " w:left=\"");
      at = PutNumber(at, indent);
      at = Put(at, "\" w:hanging=\"");
      at = PutNumber(at, indent);
      *at++ = '"';
    }
    if (overhang > 0) {
      at = Put(at, " w:right=\"-");
      at = PutNumber(at, overhang);
      *at++ = '"';
    }
    at = Put(at, "/>");
  }
  if (centred) at = Put(at, "<w:jc w:val=\"center\"/>");
  return Put(at, "</w:pPr>");
}

// Columns as the model counts them: characters from the line's start, a
// tab going on at its target, a soft line end's line starting at the
// indent. A line reaches furthest at its end, so the characters between a
// line's start or a tab and the next tab or line end are counted at once.
uint32_t ParagraphXml::TabbedLineReach(const ParagraphView& paragraph) const {
  const std::span<const owmodel::ParagraphContent::Stored> pieces = paragraph.pieces;
  if (std::none_of(pieces.begin(), pieces.end(),
                   [](const auto& piece) { return piece.kind == PieceKind::kTab; })) {
    return 0;
  }
  const std::span<const uint32_t> stops = paragraph.tab_stops;
  const uint32_t indent_column = paragraph.indent / OW_TWIPS_PER_COLUMN;
  const bool ascending = tabs_ascending_;
  owmodel::AscendingTabs ascending_tabs(stops);
  // In ASCII text, as most is, every byte is a character.
  const bool ascii = word_bytes::IsAscii(paragraph.text);
  auto characters = [&](std::size_t from, std::size_t to) {
    return ascii ? static_cast<uint32_t>(to - from)
                 : owmodel::CodePoints(paragraph.text.substr(from, to - from));
  };
  uint32_t column = 0;
  std::size_t counted = 0;  // the bytes before it are counted in `column`
  uint32_t widest = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    switch (pieces[i].kind) {
      case PieceKind::kText:
      case PieceKind::kMark:
        continue;
      case PieceKind::kTab:
        column += characters(counted, pieces[i].begin);
        column = ascending ? ascending_tabs.From(column).column
                           : owmodel::ParagraphFormat::TabFrom(stops, column).column;
        break;
      case PieceKind::kLineBreak:
        widest = std::max(widest, column + characters(counted, pieces[i].begin));
        column = indent_column;
        ascending_tabs.StartLine();
        break;
    }
    counted = paragraph.PieceEnd(i);
  }
  widest = std::max(widest, column + characters(counted, paragraph.text.size()));
  return (widest + 1) * OW_TWIPS_PER_COLUMN;
}

// Each piece's room holds a whole block.
char* ParagraphXml::PutRunStart(const owmodel::RunStyle& style, bool body_font,
                                char* at) {
  if (style.char_height != kBodyHalfPoints) [[unlikely]]
    return PutOtherRunStart(style, body_font, at);
  const RunStartBlock& start = run_starts_[body_font ? 0 : 1][style.attributes & 0x0F];
  return start.WriteAt(at);
}

// Out of line: text in a size other than the body's is rare.
[[gnu::noinline]] char* ParagraphXml::PutOtherRunStart(const owmodel::RunStyle& style,
                                                       bool body_font, char* at) {
  if (other_run_start_.empty() || style != other_run_style_ ||
      body_font != other_run_body_font_) {
    other_run_start_ = MakeRunStart(style.attributes, body_font, style.char_height);
    other_run_style_ = style;
    other_run_body_font_ = body_font;
  }
  return Put(at, other_run_start_);
}

// A w:t with its text, the markup characters as entities and any control
// character dropped.
char* ParagraphXml::PutText(std::string_view text, zip::ByteBuffer& out, char* at) {
  if (text.size() <= kShortText) {
    at = out.Room(at, TextStartBlock::kSize + kShortText + kTextEnd.size());
    if (char* const end = PutShortText(text, at)) [[likely]]
      return end;
  }
  const std::string_view start =
      KeepsSpaces(text) ? kPreservingTextStart : std::string_view("<w:t>");
  if (!MayNeedEscape(text, TextEscape{})) [[likely]] {
    at = out.Room(at, text.size() + kTextTagsMost);
    at = Put(Put(at, start), text);
    return Put(at, kTextEnd);
  }
  at = Put(out.Room(at, kEntityMost * text.size() + kTextTagsMost), start);
  for (const char c : text) {
    if (!kNotPlain[static_cast<unsigned char>(c)]) {
      *at++ = c;
    } else {
      at = Put(at, TextEntity(c));
    }
  }
  return Put(at, kTextEnd);
}

// The bytes past the text, up to kShortText, are read (ParagraphView
// promises them) and counted as letters; nothing is written for text with
// a byte to replace (nullptr).
char* ParagraphXml::PutShortText(std::string_view text, char* at) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  const ShortMasks masks = kShortMasks[n];
  constexpr uint64_t kLetters = word_bytes::kOnes * 'a';
  uint64_t low, high;
  std::memcpy(&low, p, sizeof low);
  std::memcpy(&high, p + 8, sizeof high);
  low = (low & masks.low) | (kLetters & ~masks.low);
  high = (high & masks.high) | (kLetters & ~masks.high);
  if (TextEscape{}.MayHold(low) || TextEscape{}.MayHold(high)) return nullptr;
  // Spaces, and spaces followed by one.
  const uint64_t spaces_low = word_bytes::EqualBytes(low, ' ');
  const uint64_t spaces_high = word_bytes::EqualBytes(high, ' ');
  const uint64_t pairs = (spaces_low & (spaces_low >> 8 | spaces_high << 56)) |
                         (spaces_high & spaces_high >> 8);
  const bool keeps = n > 0 && (p[0] == ' ' || p[n - 1] == ' ' || pairs != 0);
  const TextStartBlock& start = kTextStarts[keeps];
  at = start.WriteAt(at);
  std::memcpy(at, p, kShortText);
  return Put(at + n, kTextEnd);
}

}  // namespace owrender::docx
