/*
 * Turns routine calls into the paragraphs of a header, a body and a footer. Text, tabs and line
 * breaks gather in open_, which CloseParagraph moves to the region that region_ points at: the
 * header at first, the footer from OnBeginRegion, the body after OnEndRegion. Font, height,
 * alignment and the like are kept as current state and copied into runs and paragraphs. A handler
 * must settle a pending break before it adds content or changes state. Finish closes what is left
 * and passes the model to Write.
 */
#include "document_builder.h"

#include "owfilter/host_routines.h"

namespace owrender {

void DocumentBuilder::SettleBreak() {
  if (!break_pending_) return;
  break_pending_ = false;
  // Uses the format saved at the break, so an alignment or spacing change reported just after it
  // affects the next paragraph only.
  CloseParagraph(format_at_break_);
}

void DocumentBuilder::CloseParagraph(const ParagraphFormat& format) {
  open_.format = format;
  // The indent comes from the paragraph's own breaks and replaces the one in the given format.
  open_.format.indent = paragraph_indent_;
  region_->push_back(std::move(open_));
  // A moved-from paragraph has no dependable content, so a fresh one takes its place.
  open_ = Paragraph{};
  paragraph_indent_ = 0;
}

// A paragraph still open where a region or the document ends is kept only
// if it holds something: the break before it already ended the last line.
void DocumentBuilder::CloseOpenParagraph() {
  SettleBreak();
  if (!open_.content.empty()) CloseParagraph(CurrentFormat());
  // Reset even when nothing was closed, or the indent would pass to the next region.
  paragraph_indent_ = 0;
}

ParagraphFormat DocumentBuilder::CurrentFormat() const {
  return ParagraphFormat{alignment_, indent_, line_spacing_, tab_stops_};
}

void DocumentBuilder::AppendText(char32_t character) {
  auto& content = open_.content;
  // A run grows while the style stays the same: "ab" in bold and then "c" in plain make two runs.
  // A tab or line break also ends a run.
  if (content.empty() || content.back().kind != Inline::Kind::kText ||
      content.back().style != style_) {
    content.push_back(Inline{Inline::Kind::kText, {}, style_});
  }
  AppendUtf8(character, content.back().text);
}

void DocumentBuilder::OnChar(uint32_t code) {
  SettleBreak();
  const char32_t character = CharacterFor(encoding_, code);
  if (character != kNoCharacter) AppendText(character);
}

void DocumentBuilder::OnSpecialChar(uint32_t code) {
  if (code == OW_SPECIAL_LINE_END) {
    // The soft line end that belongs to the break just reported.
    break_pending_ = false;
    // The paragraph stays open, and paragraph_indent_ keeps the indent seen at this break.
    open_.content.push_back(Inline{Inline::Kind::kLineBreak, {}, {}});
    return;
  }
  SettleBreak();
  if (code == OW_SPECIAL_TAB) {
    open_.content.push_back(Inline{Inline::Kind::kTab, {}, {}});
  } else if (code == OW_SPECIAL_MARK) {
    AppendText(U'\u00A0');
  }
}

void DocumentBuilder::OnCharHeight(uint32_t height) {
  SettleBreak();
  style_.char_height = height;
  // The first height reported becomes the document's base; later ones change only the runs.
  if (!height_seen_) document_.initial_char_height = height;
  height_seen_ = true;
}

void DocumentBuilder::OnFont(uint32_t index) {
  SettleBreak();
  style_.font = index;
  if (!font_seen_) document_.initial_font = index;
  font_seen_ = true;
}

void DocumentBuilder::OnTabStop(const TabStopRecord& stop) {
  SettleBreak();
  if (collecting_tab_stops_) incoming_tab_stops_.push_back(stop.PositionTwips);
}

uint16_t DocumentBuilder::OnBreak(uint32_t kind, uint32_t /*zero*/) {
  SettleBreak();
  if (kind == OW_BREAK_LINE) {
    // A zero does not clear an earlier indent: soft breaks at 720 and then 0 leave 720 for the
    // paragraph.
    if (indent_ > 0) paragraph_indent_ = indent_;
    format_at_break_ = CurrentFormat();
    break_pending_ = true;
  } else if (kind == OW_BREAK_END_OF_DOCUMENT) {
    CloseOpenParagraph();
    document_.complete = true;
  }
  return OW_BREAK_GO_ON;
}

void DocumentBuilder::OnLineSpacing(uint32_t, uint32_t twips, uint32_t, uint32_t) {
  SettleBreak();
  line_spacing_ = twips;
}

void DocumentBuilder::OnBeginRegion(uint32_t, uint32_t, uint32_t) {
  CloseOpenParagraph();
  region_ = &document_.footer;
}

void DocumentBuilder::OnEndRegion(uint32_t, uint32_t) {
  CloseOpenParagraph();
  region_ = &document_.body;
}

void DocumentBuilder::OnProperty(uint32_t code, uint32_t value, uint32_t state,
                                 uint32_t) {
  SettleBreak();
  switch (code) {
    case OW_PROP_ATTRIBUTE:
      if (const auto bit = AttributeBit(value)) {
        style_.attributes = static_cast<AttributeSet>(
            state != 0 ? style_.attributes | *bit : style_.attributes & ~*bit);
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
      // The new stops replace the old ones as a whole, so a begin followed directly by an end
      // removes them all.
      if (collecting_tab_stops_) tab_stops_ = incoming_tab_stops_;
      collecting_tab_stops_ = false;
      break;
    default:
      break;
  }
}

void DocumentBuilder::Finish() {
  CloseOpenParagraph();
  Write(document_);
}

}  // namespace owrender
