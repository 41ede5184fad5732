#include "owmodel/document_model.h"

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

void DirectChar(uint32_t code, uintptr_t user1, uintptr_t) noexcept {
  static_cast<DocumentModel&>(owhost::EventSink::FromUser(user1)).OnChar(code);
}

}  // namespace

DocumentModel::DocumentModel(ParagraphSink& sink, const ModelOptions& options)
    : sink_(sink),
      utf8_(options.raw_codes ? RawCodeTable()
                              : owcodepage::Utf8TableFor(options.encoding)),
      styles_kept_(options.run_styles == RunStyles::kKept) {
  open_.raw_codes = options.raw_codes;
}

OwValueRoutine DocumentModel::CharRoutine() noexcept { return &DirectChar; }

void DocumentModel::StyleChanged() {
  if (styles_kept_) run_open_ = false;
}

void DocumentModel::EndBrokenParagraph() {
  break_pending_ = false;
  CloseParagraph(ParagraphEnd::kBreak);
}

// The paragraph's format was captured at its break, or just before.
void DocumentModel::CloseParagraph(ParagraphEnd end) {
  open_.format.indent = paragraph_indent_;
  open_.end = end;
  sink_.OnParagraph(open_, facts_);
  open_.content.Clear();
  run_open_ = false;
  paragraph_indent_ = 0;
}

// A paragraph still open where a region or the document ends is kept only
// if it holds something: the break before it already ended the last line.
void DocumentModel::CloseOpenParagraph(ParagraphEnd end) {
  SettleBreak();
  if (!open_.content.empty()) {
    CaptureFormat(open_.format);
    CloseParagraph(end);
  }
  paragraph_indent_ = 0;
}

void DocumentModel::EnterRegion(Region region) {
  CloseOpenParagraph(ParagraphEnd::kRegionEnd);
  open_.region = region;
  facts_.region = region;
}

void DocumentModel::CaptureFormat(ParagraphFormat& format) const {
  format.alignment = alignment_;
  format.indent = indent_;
  format.line_spacing = line_spacing_;
  format.tab_stops = tab_stops_;
}

void DocumentModel::OnOtherChar(uint32_t code) {
  SettleBreak();
  if (code >= utf8_.size() || utf8_[code].size == 0) return;
  AppendCharacter(utf8_[code]);
}

void DocumentModel::AppendCharacter(const owcodepage::Utf8Sequence& sequence) {
  if (!run_open_) {
    if (!open_.content.EndsWithRun(style_)) open_.content.Start(PieceKind::kText, style_);
    run_open_ = true;
  }
  open_.content.Append(sequence);
}

void DocumentModel::OnSpecialChar(uint32_t code) noexcept {
  PieceKind kind = PieceKind::kLineBreak;
  const owcodepage::Utf8Sequence* bytes = &kLineEndByte;
  if (code == OW_SPECIAL_LINE_END) {
    // The soft line end that belongs to the break just reported.
    break_pending_ = false;
  } else {
    SettleBreak();
    if (code == OW_SPECIAL_TAB) {
      kind = PieceKind::kTab;
      bytes = &kTabByte;
    } else if (code == OW_SPECIAL_MARK) {
      kind = PieceKind::kMark;
      bytes = open_.raw_codes ? &kNoBytes : &kNoBreakSpace;
    } else {
      return;
    }
  }
  open_.content.Start(kind, style_);
  open_.content.Append(*bytes);
  run_open_ = false;
}

void DocumentModel::OnCharHeight(uint32_t height) noexcept {
  SettleBreak();
  style_.char_height = height;
  StyleChanged();
  if (!facts_.first_char_height) facts_.first_char_height = height;
}

void DocumentModel::OnFont(uint32_t index) noexcept {
  SettleBreak();
  style_.font = index;
  StyleChanged();
  if (!facts_.first_font) facts_.first_font = index;
}

void DocumentModel::OnTabStop(const TabStopRecord& stop) noexcept {
  SettleBreak();
  if (collecting_tab_stops_) incoming_tab_stops_.push_back(stop.PositionTwips);
}

uint16_t DocumentModel::OnBreak(uint32_t kind, uint32_t /*zero*/) noexcept {
  SettleBreak();
  if (kind == OW_BREAK_LINE) {
    if (indent_ > 0) paragraph_indent_ = indent_;
    CaptureFormat(open_.format);
    break_pending_ = true;
    run_open_ = false;
  } else if (kind == OW_BREAK_END_OF_DOCUMENT) {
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

void DocumentModel::OnProperty(uint32_t code, uint32_t value, uint32_t state,
                               uint32_t) noexcept {
  SettleBreak();
  switch (code) {
    case OW_PROP_ATTRIBUTE:
      if (const auto bit = AttributeBit(value)) {
        style_.attributes = static_cast<AttributeSet>(
            state != 0 ? style_.attributes | *bit : style_.attributes & ~*bit);
        StyleChanged();
      }
      break;
    case OW_PROP_ALIGNMENT:
      alignment_ = value == 3 ? Alignment::kCentre : Alignment::kLeft;
      break;
    case OW_PROP_INDENT:
      indent_ = value;
      break;
    case OW_PROP_TABS_BEGIN:
      incoming_tab_stops_.clear();
      collecting_tab_stops_ = true;
      break;
    case OW_PROP_TABS_END:
      if (collecting_tab_stops_) tab_stops_ = incoming_tab_stops_;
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
