/*
 * Paragraphs are packed back to back into one byte buffer and unpacked later, one at a time, to be
 * written as XML. Add appends a head, the tab stops, the pieces and the text with no padding
 * between them, and Write walks the same bytes in the same order, so the two must change together.
 * Write fills members of the batch as scratch space, so one batch cannot be written by two threads
 * at once.
 */
#include "paragraph_batch.h"

#include <cstring>
#include <type_traits>

#include "paragraph_xml.h"

namespace owrender::docx {
namespace {

using Stored = owmodel::ParagraphContent::Stored;
static_assert(std::is_trivially_copyable_v<Stored>);

// What a record starts with; the stops, the pieces and the text follow.
struct RecordHead {
  uint32_t indent;
  uint32_t line_spacing;
  uint32_t stop_count;
  uint32_t piece_count;
  uint64_t text_size;
  uint32_t body_font;
  uint32_t document_height;
  owmodel::Alignment alignment;
  bool body_font_known;
};
static_assert(std::is_trivially_copyable_v<RecordHead>);

// XML bytes a paragraph's parts make at most, give or take: the estimate
// closes a batch before its chunk grows large.
constexpr std::size_t kXmlPerParagraph = 64;
constexpr std::size_t kXmlPerStop = 36;
constexpr std::size_t kXmlPerPiece = 160;

}  // namespace

void ParagraphBatch::Clear() {
  records_.Clear();
  xml_estimate_ = 0;
}

void ParagraphBatch::Add(const owmodel::Paragraph& paragraph,
                         const owmodel::DocumentFacts& document) {
  const owmodel::ParagraphFormat& format = paragraph.format;
  const std::span<const Stored> pieces = paragraph.content.pieces();
  const std::string_view text = paragraph.PlainText();
  const RecordHead head{format.indent,
                        format.line_spacing,
                        static_cast<uint32_t>(format.tab_stops.size()),
                        static_cast<uint32_t>(pieces.size()),
                        text.size(),
                        document.first_font.value_or(0),
                        document.first_char_height.value_or(0),
                        format.alignment,
                        document.first_font.has_value()};
  records_.AppendObject(head);
  records_.Append(std::string_view(reinterpret_cast<const char*>(format.tab_stops.data()),
                                   format.tab_stops.size() * sizeof(uint32_t)));
  records_.Append(std::string_view(reinterpret_cast<const char*>(pieces.data()),
                                   pieces.size() * sizeof(Stored)));
  records_.Append(text);
  // Two stops, three pieces and 100 bytes of text add 72 + 480 + 100 to the flat 64, which makes
  // 716.
  xml_estimate_ += kXmlPerParagraph + kXmlPerStop * format.tab_stops.size() +
                   kXmlPerPiece * pieces.size() + text.size();
}

void ParagraphBatch::Write(zip::ByteBuffer& out, unsigned worker) {
  ParagraphXml& writer = writers_[worker];
  // Reserving may move the bytes, so it comes before any pointer into them is taken.
  records_.Reserve(ParagraphView::kTextReadAhead);  // readable past the last text
  const char* next = records_.data();
  const char* const end = next + records_.size();
  while (next < end) {
    RecordHead head;
    // Text of any length may precede a head, so the head can lie unaligned and is copied out
    // rather than read in place.
    std::memcpy(&head, next, sizeof head);
    next += sizeof head;
    stops_.resize(head.stop_count);
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (head.stop_count > 0)
      std::memcpy(stops_.data(), next, head.stop_count * sizeof(uint32_t));
    next += head.stop_count * sizeof(uint32_t);
    pieces_.resize(head.piece_count);
    if (head.piece_count > 0)
      std::memcpy(pieces_.data(), next, head.piece_count * sizeof(Stored));
    next += head.piece_count * sizeof(Stored);
    ParagraphView view;
    view.alignment = head.alignment;
    view.indent = head.indent;
    view.line_spacing = head.line_spacing;
    view.tab_stops = stops_;
    // A stored font of 0 can be real or a filler; the flag tells them apart.
    if (head.body_font_known) view.body_font = head.body_font;
    view.document_height = head.document_height;
    view.pieces = pieces_;
    view.text = std::string_view(next, head.text_size);
    next += head.text_size;
    writer.Write(view, out);
  }
}

}  // namespace owrender::docx
