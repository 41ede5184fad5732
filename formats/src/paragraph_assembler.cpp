/*
 * Runs a small state machine over the module's calls. Characters, tabs and soft line ends gather
 * in open_, while property, font and height calls change the formatting in force for what follows.
 * A break is only noted, and SettleBreak closes the paragraph before a later call changes any
 * state, so the new state cannot leak into the old paragraph. Finish comes last and leads to End.
 */
#include "paragraph_assembler.h"

#include "owfilter/host_routines.h"

namespace owrender {

ParagraphAssembler::ParagraphAssembler(const RenderOptions& options, RunStyles styles)
    : utf8_(owcodepage::Utf8TableFor(options.encoding)),
      styles_kept_(styles == RunStyles::kKept),
      header_footer_(options.header_footer) {}

void ParagraphAssembler::StyleChanged() {
  if (styles_kept_) run_open_ = false;
}

void ParagraphAssembler::SettleBreak() {
  if (!break_pending_) return;
  break_pending_ = false;
  CloseParagraph();
}

// The paragraph's format was captured at its break, or just before.
void ParagraphAssembler::CloseParagraph() {
  // Overrides the indent CaptureFormat stored, so that a later line without an indent does not
  // lose it: breaks at indents 5 and then 0 give the paragraph 5.
  open_.format.indent = paragraph_indent_;
  if (open_.block == Block::kBody || header_footer_) Take(open_);
  open_.content.Clear();
  run_open_ = false;
  paragraph_indent_ = 0;
}

// A paragraph still open where a region or the document ends is kept only
// if it holds something: the break before it already ended the last line.
void ParagraphAssembler::CloseOpenParagraph() {
  SettleBreak();
  if (!open_.content.empty()) {
    CaptureFormat(open_.format);
    CloseParagraph();
  }
  paragraph_indent_ = 0;
}

void ParagraphAssembler::EnterBlock(Block block) {
  // The old paragraph must close first, since CloseParagraph decides by open_.block whether to
  // pass it on and Take files it there.
  CloseOpenParagraph();
  open_.block = block;
}

void ParagraphAssembler::CaptureFormat(ParagraphFormat& format) const {
  format.alignment = alignment_;
  format.indent = indent_;
  format.line_spacing = line_spacing_;
  format.tab_stops = tab_stops_;
}

void ParagraphAssembler::OnOtherChar(uint32_t code) {
  SettleBreak();
  // A dropped code has still settled the break above, but it starts no run, so it leaves no empty
  // piece behind.
  if (code >= utf8_.size() || utf8_[code].size == 0) return;
  AppendCharacter(utf8_[code]);
}

void ParagraphAssembler::AppendCharacter(const Utf8Sequence& sequence) {
  if (!run_open_) {
    // A style switched on and off again with no text between finds its old run here and continues
    // it instead of splitting the text.
    if (!open_.content.EndsWithRun(style_)) open_.content.StartRun(style_);
    run_open_ = true;
  }
  open_.content.Append(sequence);
}

// The calls a, break, line end, b, break, c give one paragraph "a\nb", closed when c arrives.
void ParagraphAssembler::OnSpecialChar(uint32_t code) noexcept {
  if (code == OW_SPECIAL_LINE_END) {
    // The soft line end that belongs to the break just reported.
    break_pending_ = false;
    open_.content.AddBreak(Inline::Kind::kLineBreak);
    run_open_ = false;
    return;
  }
  SettleBreak();
  if (code == OW_SPECIAL_TAB) {
    open_.content.AddBreak(Inline::Kind::kTab);
    // Bytes belong to the piece started last, so with the run still open the next character would
    // join the tab.
    run_open_ = false;
  } else if (code == OW_SPECIAL_MARK) {
    static const Utf8Sequence kNoBreakSpace = owcodepage::Utf8SequenceOf(U'\u00A0');
    AppendCharacter(kNoBreakSpace);
  }
}

void ParagraphAssembler::OnCharHeight(uint32_t height) noexcept {
  SettleBreak();
  style_.char_height = height;
  StyleChanged();
  // Tests whether a height was reported, not its value, so a first report of 0 also counts.
  if (!initial_char_height_) initial_char_height_ = height;
}

void ParagraphAssembler::OnFont(uint32_t index) noexcept {
  SettleBreak();
  style_.font = index;
  StyleChanged();
  if (!initial_font_) initial_font_ = index;
}

void ParagraphAssembler::OnTabStop(const TabStopRecord& stop) noexcept {
  SettleBreak();
  if (collecting_tab_stops_) incoming_tab_stops_.push_back(stop.PositionTwips);
}

uint16_t ParagraphAssembler::OnBreak(uint32_t kind, uint32_t /*zero*/) noexcept {
  SettleBreak();
  if (kind == OW_BREAK_LINE) {
    if (indent_ > 0) paragraph_indent_ = indent_;
    CaptureFormat(open_.format);
    break_pending_ = true;
    // Sends the next character past OnChar's fast path to OnOtherChar, which settles the break;
    // otherwise it would join the finished paragraph.
    run_open_ = false;
  } else if (kind == OW_BREAK_END_OF_DOCUMENT) {
    CloseOpenParagraph();
    complete_ = true;
  }
  return OW_BREAK_GO_ON;
}

void ParagraphAssembler::OnLineSpacing(uint32_t, uint32_t twips, uint32_t, uint32_t) noexcept {
  SettleBreak();
  line_spacing_ = twips;
}

void ParagraphAssembler::OnBeginRegion(uint32_t, uint32_t, uint32_t) noexcept {
  EnterBlock(Block::kFooter);
}

void ParagraphAssembler::OnEndRegion(uint32_t, uint32_t) noexcept { EnterBlock(Block::kBody); }

void ParagraphAssembler::OnProperty(uint32_t code, uint32_t value, uint32_t state,
                                    uint32_t) noexcept {
  SettleBreak();
  switch (code) {
    case OW_PROP_ATTRIBUTE:
      // A value without a bit changes nothing and leaves the run open.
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
      // The new stops replace the old ones as a whole, so a break reported during collection still
      // captures the old set, and an empty list removes all stops.
      if (collecting_tab_stops_) tab_stops_ = incoming_tab_stops_;
      collecting_tab_stops_ = false;
      break;
    default:
      break;
  }
}

// Input that stops without an end-of-document break still delivers its last paragraph, with
// complete() left false.
void ParagraphAssembler::Finish() {
  CloseOpenParagraph();
  End();
}

}  // namespace owrender
