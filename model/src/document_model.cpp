#include "owmodel/document_model.h"

#include <array>

#include "owformat/facts.h"

namespace owmodel {
namespace {

// Each code as its own one byte; codes above 0xFF stay out of the table.
const owcodepage::Utf8Table& RawCodeTable() {
  static const owcodepage::Utf8Table kTable = [] {
    owcodepage::Utf8Table table;
    for (std::size_t code = 0; code < table.size(); ++code) {
      table[code].bytes[0] = static_cast<char>(code);
      table[code].size = 1;
    }
    return table;
  }();
  return kTable;
}

constexpr owcodepage::Utf8Sequence kTabByte{{'\t'}, 1};
constexpr owcodepage::Utf8Sequence kLineEndByte{{'\n'}, 1};
constexpr owcodepage::Utf8Sequence kNoBreakSpace{{'\xC2', '\xA0'}, 2};  // U+00A0
constexpr owcodepage::Utf8Sequence kNoBytes{};

DocumentModel& ModelOf(uintptr_t user1) {
  return static_cast<DocumentModel&>(owhost::EventSink::FromUser(user1));
}

void DirectChar(uint32_t code, uintptr_t user1, uintptr_t) noexcept {
  ModelOf(user1).OnChar(code);
}

void DirectSpecialChar(uint32_t code, uintptr_t user1, uintptr_t) noexcept {
  ModelOf(user1).OnSpecialChar(code);
}

void DirectProperty(uint32_t code, uint32_t value, uint32_t state, uint32_t last,
                    uintptr_t user1, uintptr_t) noexcept {
  ModelOf(user1).OnProperty(code, value, state, last);
}

void DirectTabStop(const void* record, uintptr_t user1, uintptr_t) noexcept {
  ModelOf(user1).OnTabStop(*static_cast<const TabStopRecord*>(record));
}

// AttributeBit of every id below 16, 0 for an id not in the table: one load
// where a toggle is reported for nearly every word.
constexpr std::array<AttributeSet, 16> kAttributeBits = [] {
  std::array<AttributeSet, 16> bits{};
  for (uint32_t id = 0; id < bits.size(); ++id) bits[id] = AttributeBit(id).value_or(0);
  return bits;
}();
static_assert([] {
  for (const AttributeInfo& info : kAttributes) {
    if (info.id >= kAttributeBits.size()) return false;
  }
  return true;
}());

}  // namespace

DocumentModel::DocumentModel(ParagraphSink& sink, const ModelOptions& options)
    : sink_(sink),
      utf8_(options.raw_codes ? RawCodeTable()
                              : owcodepage::Utf8TableFor(options.encoding)),
      styles_kept_(options.run_styles == RunStyles::kKept),
      plain_text_(options.content == Content::kPlainText) {
  open_.raw_codes = options.raw_codes;
}

OwValueRoutine DocumentModel::CharRoutine() noexcept { return &DirectChar; }
OwValueRoutine DocumentModel::SpecialCharRoutine() noexcept { return &DirectSpecialChar; }
OwFourValueRoutine DocumentModel::PropertyRoutine() noexcept { return &DirectProperty; }
OwTabStopRoutine DocumentModel::TabStopRoutine() noexcept { return &DirectTabStop; }

void DocumentModel::StyleChanged() {
  if (styles_kept_) CloseRun();
}

void DocumentModel::EndBrokenParagraph() {
  break_pending_ = false;
  CloseParagraph(ParagraphEnd::kBreak);
}

// The paragraph's format was captured at its break, or just before.
void DocumentModel::CloseParagraph(ParagraphEnd end) {
  open_.content.DropEmptyRun();
  open_.format.indent = paragraph_indent_;
  open_.end = end;
  sink_.OnParagraph(open_, facts_);
  open_.content.Clear();
  CloseRun();
  paragraph_indent_ = 0;
}

// A paragraph still open where a region or the document ends is kept only
// if it holds something: the break before it already ended the last line.
void DocumentModel::CloseOpenParagraph(ParagraphEnd end) {
  SettleBreak();
  if (!open_.content.empty()) {
    CaptureFormat();
    CloseParagraph(end);
  }
  paragraph_indent_ = 0;
}

void DocumentModel::EnterRegion(Region region) {
  CloseOpenParagraph(ParagraphEnd::kRegionEnd);
  open_.region = region;
  facts_.region = region;
}

// A ruler holds for many paragraphs: its stops are copied into the open
// paragraph only when they changed since they were, or when the sink took
// the paragraph's own away. The indent is the paragraph's own
// (paragraph_indent_), set when it closes.
void DocumentModel::CaptureFormat() {
  ParagraphFormat& format = open_.format;
  format.alignment = alignment_.alignment();
  format.line_spacing = line_spacing_;
  if (captured_stops_ != stops_version_ || format.tab_stops.size() != tab_stops_.size())
      [[unlikely]] {
    CaptureTabStops();
  }
}

void DocumentModel::CaptureTabStops() {
  open_.format.tab_stops = tab_stops_;
  captured_stops_ = stops_version_;
}

// Mostly the first character after a break: it ends the paragraph, and
// the next one starts with a run of it.
void DocumentModel::OtherChar(uint32_t code, DocumentModel& model) {
  model.OnOtherChar(code);
}

void DocumentModel::OnOtherChar(uint32_t code) {
  const bool shown = code < utf8_.size() && utf8_[code].size != 0;
  if (break_pending_ && !announcing_) {
    EndBrokenParagraph();
    if (shown) {
      open_.content.StartWith(PieceKind::kText, style_, utf8_[code]);
      run_open_ = true;
    }
    return;
  }
  if (shown) AppendCharacter(utf8_[code]);
}

void DocumentModel::AppendCharacter(const owcodepage::Utf8Sequence& sequence) {
  if (!run_open_) {
    if (!open_.content.EndsWithRun(style_)) open_.content.Start(PieceKind::kText, style_);
    run_open_ = true;
  }
  open_.content.Append(sequence);
}

inline bool DocumentModel::TryAppendSeparator(PieceKind kind,
                                              const owcodepage::Utf8Sequence& bytes) {
  if (plain_text_) {
    if (!open_.content.HasRoom()) return false;
    open_.content.AppendInPlace(bytes);
    return true;
  }
  if (!open_.content.TryAppendSeparator(kind, style_, bytes)) return false;
  run_open_ = true;
  return true;
}

void DocumentModel::AppendSeparator(PieceKind kind,
                                    const owcodepage::Utf8Sequence& bytes) {
  if (TryAppendSeparator(kind, bytes)) return;
  if (plain_text_) {
    AppendCharacter(bytes);
    return;
  }
  open_.content.AppendSeparator(kind, style_, bytes);
  run_open_ = true;
}

// A tab in the middle of a line is all but a leaf, so that the call saves
// no registers: the rest goes to OnOtherSpecialChar.
void DocumentModel::OnSpecialChar(uint32_t code) noexcept {
  if (code == OW_SPECIAL_TAB && !break_pending_ &&
      TryAppendSeparator(PieceKind::kTab, kTabByte)) [[likely]] {
    return;
  }
  OnOtherSpecialChar(code);
}

void DocumentModel::OnOtherSpecialChar(uint32_t code) {
  if (code == OW_SPECIAL_TAB) {
    SettleBreak();
    AppendSeparator(PieceKind::kTab, kTabByte);
  } else if (code == OW_SPECIAL_LINE_END) {
    // The soft line end that belongs to the break just reported.
    break_pending_ = false;
    AppendSeparator(PieceKind::kLineBreak, kLineEndByte);
  } else if (code == OW_SPECIAL_MARK) {
    SettleBreak();
    AppendSeparator(PieceKind::kMark, open_.raw_codes ? kNoBytes : kNoBreakSpace);
  } else {
    SettleBreak();
  }
}

void DocumentModel::OnCharHeight(uint32_t height) noexcept {
  SettleBreak();
  if (!facts_.first_char_height) facts_.first_char_height = height;
  if (style_.char_height == height) return;
  style_.char_height = height;
  StyleChanged();
}

void DocumentModel::OnFont(uint32_t index) noexcept {
  SettleBreak();
  if (!facts_.first_font) facts_.first_font = index;
  if (style_.font == index) return;
  style_.font = index;
  StyleChanged();
}

void DocumentModel::OnTabStop(const TabStopRecord& stop) noexcept {
  SettleBreak();
  if (collecting_tab_stops_) incoming_tab_stops_.push_back(stop.PositionTwips);
}

uint16_t DocumentModel::OnBreak(uint32_t kind, uint32_t /*zero*/) noexcept {
  SettleBreak();
  if (kind == OW_BREAK_LINE) {
    if (indent_ > 0) paragraph_indent_ = indent_;
    CaptureFormat();
    break_pending_ = true;
    CloseRun();
    return alignment_.OnLineBreak() ? uint16_t{OW_BREAK_GO_ON} : owhost::kNoStopHere;
  }
  if (kind == OW_BREAK_END_OF_DOCUMENT) {
    CloseOpenParagraph(ParagraphEnd::kDocumentEnd);
    facts_.complete = true;
  }
  return OW_BREAK_GO_ON;
}

void DocumentModel::OnLineSpacing(uint32_t, uint32_t twips, uint32_t, uint32_t) noexcept {
  SettleBreak();
  line_spacing_ = twips;
}

void DocumentModel::OnBeginRegion(uint32_t, uint32_t, uint32_t) noexcept {
  EnterRegion(Region::kFooter);
}

void DocumentModel::OnEndRegion(uint32_t, uint32_t) noexcept {
  EnterRegion(Region::kBody);
}

// A toggle with no break pending is a leaf; the rest goes to OnOtherProperty.
void DocumentModel::OnProperty(uint32_t code, uint32_t value, uint32_t state,
                               uint32_t) noexcept {
  if (code == OW_PROP_ATTRIBUTE && !break_pending_) [[likely]] {
    ToggleAttribute(value, state);
    return;
  }
  OnOtherProperty(code, value, state);
}

inline void DocumentModel::ToggleAttribute(uint32_t id, uint32_t state) {
  const AttributeSet bit = id < kAttributeBits.size() ? kAttributeBits[id] : 0;
  if (bit == 0) return;
  const auto attributes = static_cast<AttributeSet>(
      state != 0 ? style_.attributes | bit : style_.attributes & ~bit);
  if (attributes == style_.attributes) return;
  style_.attributes = attributes;
  StyleChanged();
}

void DocumentModel::OnOtherProperty(uint32_t code, uint32_t value, uint32_t state) {
  SettleBreak();
  switch (code) {
    case OW_PROP_ATTRIBUTE:
      ToggleAttribute(value, state);
      break;
    case OW_PROP_ALIGNMENT:
      alignment_.OnAlignment(value, announcing_);
      break;
    case OW_PROP_INDENT:
      indent_ = value;
      break;
    case OW_PROP_TABS_BEGIN:
      incoming_tab_stops_.clear();
      collecting_tab_stops_ = true;
      break;
    case OW_PROP_TABS_END:
      if (collecting_tab_stops_) {
        tab_stops_ = incoming_tab_stops_;
        ++stops_version_;
      }
      collecting_tab_stops_ = false;
      break;
    default:
      break;
  }
}

void DocumentModel::Finish() {
  announcing_ = false;
  CloseOpenParagraph(ParagraphEnd::kDocumentEnd);
  sink_.OnDocumentEnd(facts_);
}

std::optional<Region> UnendedBlock(const DocumentFacts& document, uint32_t end_offset) {
  switch (document.region) {
    case Region::kHeader:
      if (end_offset > owformat::kFooterStart) return Region::kHeader;
      break;
    case Region::kFooter:
      if (end_offset > owformat::kBodyStart) return Region::kFooter;
      break;
    case Region::kBody:
      break;
  }
  return std::nullopt;
}

}  // namespace owmodel
