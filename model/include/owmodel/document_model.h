// The document model: an event sink that turns what the module reports into
// paragraphs and hands each one to a ParagraphSink as soon as it has closed.
// Only the open paragraph and the formatting in force are kept, so memory
// stays flat however long the document is.
//
//   class Printer : public owmodel::ParagraphSink {
//     void OnParagraph(owmodel::Paragraph& p, const owmodel::DocumentFacts&) override {
//       std::cout << p.PlainText() << '\n';
//     }
//   };
//   Printer printer;
//   owmodel::DocumentModel model(printer);
//   const auto report = owhost::ConvertFile(module, "letter.ow", model);
//   model.Finish();
//
// What the model works out from the events:
//  - a line break (EmitBreak kind 1) settles only at the next event: a soft
//    line end that follows it keeps the paragraph open; anything else ends it;
//  - the state announcements that open every VwStreamRead call (the kit
//    marks them) report state, not text: they settle no break, and their
//    alignment is not taken (AlignmentInForce), so that a decode stopped at
//    line ends gives the paragraphs of an uninterrupted one;
//  - the indent reported just before a break belongs to the paragraph; the
//    module withdraws it after the break;
//  - which region a paragraph is in;
//  - the column every piece starts at and the stop each tab reaches.
#ifndef OWMODEL_DOCUMENT_MODEL_H
#define OWMODEL_DOCUMENT_MODEL_H

#include <cstdint>
#include <optional>
#include <vector>

#include "owcodepage/code_page.h"
#include "owcodepage/utf8.h"
#include "owhost/event_sink.h"
#include "owmodel/alignment_in_force.h"
#include "owmodel/export.h"
#include "owmodel/paragraph.h"
#include "owmodel/resume_state.h"

namespace owmodel {

// Whether a new text run starts where the style changes. A host that shows
// no styles (plain text) keeps one run until a tab, a mark or a line end, so
// that its characters stay on the fast path; the run then carries the style
// it started in.
enum class RunStyles { kKept, kIgnored };

// What a paragraph's content holds: its pieces, or only its plain text (the
// bytes PlainText() gives, tabs as '\t', soft line ends as '\n', the mark as
// U+00A0) in text runs, for a host that writes plain text and wants every
// tab and mark on the fast path. With kPlainText no piece is a tab, a mark or
// a soft line end.
enum class Content { kPieces, kPlainText };

struct ModelOptions {
  owcodepage::Encoding encoding =
      owcodepage::Encoding::kCp437;  // of the document's bytes
  // The text holds the character codes as reported, one byte each, instead
  // of their UTF-8 in `encoding`; codes above 0xFF (a literal cut off by the
  // end of the data) are dropped.
  bool raw_codes = false;
  RunStyles run_styles = RunStyles::kKept;
  Content content = Content::kPieces;
};

// What the model knows of the document as a whole.
struct DocumentFacts {
  std::optional<uint32_t> first_font;         // the first font reported
  std::optional<uint32_t> first_char_height;  // the first character height reported
  bool complete = false;                      // the end of the document was reported
  Region region = Region::kHeader;            // the region decoding is in, or ended in
};

class ParagraphSink {
 public:
  virtual ~ParagraphSink() = default;
  // A paragraph has closed; `document` holds the facts known so far. The
  // paragraph is the model's until the call returns: the sink may read it,
  // copy it, or move it away (the model then starts the next one afresh).
  // Called from inside the module's decoding call: it must not throw.
  virtual void OnParagraph(Paragraph& paragraph, const DocumentFacts& document) = 0;
  // Decoding has ended and every paragraph has been handed over.
  virtual void OnDocumentEnd(const DocumentFacts& /*document*/) {}
};

class OWMODEL_API DocumentModel final : public owhost::EventSink {
 public:
  // `sink` must outlive the model.
  explicit DocumentModel(ParagraphSink& sink, const ModelOptions& options = {});

  // The common case, a character that continues the open run, is a leaf
  // that touches no register worth saving; all else goes to OnOtherChar.
  // Appends are held while no run is open (CloseRun).
  void OnChar(uint32_t code) noexcept override {
    if (code < utf8_.size() && open_.content.HasRoom()) [[likely]] {
      open_.content.AppendInPlace(utf8_[code]);
      return;
    }
    OtherChar(code, *this);
  }
  // The module calls these straight from the decoder: for every character,
  // tab, mark, soft line end, attribute toggle and tab stop.
  OwValueRoutine CharRoutine() noexcept override;
  OwValueRoutine SpecialCharRoutine() noexcept override;
  OwFourValueRoutine PropertyRoutine() noexcept override;
  OwTabStopRoutine TabStopRoutine() noexcept override;
  void OnSpecialChar(uint32_t code) noexcept override;
  void OnCharHeight(uint32_t height) noexcept override;
  void OnTabStop(const TabStopRecord& stop) noexcept override;
  uint16_t OnBreak(uint32_t kind, uint32_t zero) noexcept override;
  void OnFont(uint32_t index) noexcept override;
  void OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t, uint32_t) noexcept override;
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept override;
  void OnEndRegion(uint32_t kind, uint32_t end) noexcept override;
  void OnProperty(uint32_t code, uint32_t value, uint32_t, uint32_t) noexcept override;
  void OnAnnouncementsBegin() noexcept override { announcing_ = true; }
  void OnAnnouncementsEnd() noexcept override { announcing_ = false; }

  // Closes the paragraph still open and tells the sink that the document
  // ended. Call it once, after decoding, whether the document was complete
  // or cut short.
  void Finish();

  const DocumentFacts& facts() const { return facts_; }
  // What a checkpoint saved at a stop here needs beside the module's state.
  ResumeState resume_state() const { return {facts_.region, alignment_.alignment()}; }

 private:
  // A line or paragraph end is known only by the call after its break: a
  // soft line end follows it; anything else makes it a paragraph end.
  void SettleBreak() {
    if (break_pending_ && !announcing_) [[unlikely]]
      EndBrokenParagraph();
  }
  [[gnu::noinline]] void EndBrokenParagraph();
  void CloseParagraph(ParagraphEnd end);
  void CloseOpenParagraph(ParagraphEnd end);
  void EnterRegion(Region region);
  // Kept out of OnChar, so that the fast path saves no registers: the
  // character first and the model second, in the registers the module passes
  // them to CharRoutine's function in, so that it moves nothing either.
  void OnOtherChar(uint32_t code);
  [[gnu::noinline]] static void OtherChar(uint32_t code, DocumentModel& model);
  void AppendCharacter(const owcodepage::Utf8Sequence& sequence);
  // A tab, the mark or a soft line end as a piece of its own, or as text
  // with plain text kept; the text after it goes on in a run in the style in
  // force, so that its first character takes the fast path.
  void AppendSeparator(PieceKind kind, const owcodepage::Utf8Sequence& bytes);
  // The same without a call, when there is room; false when there is not.
  bool TryAppendSeparator(PieceKind kind, const owcodepage::Utf8Sequence& bytes);
  void ToggleAttribute(uint32_t id, uint32_t state);
  [[gnu::noinline]] void OnOtherProperty(uint32_t code, uint32_t value, uint32_t state);
  [[gnu::noinline]] void OnOtherSpecialChar(uint32_t code);
  void StyleChanged();
  // The format in force, into the open paragraph's.
  void CaptureFormat();
  [[gnu::noinline]] void CaptureTabStops();

  ParagraphSink& sink_;
  // A copy of the table, so that the character path reaches it from the
  // model itself rather than through a pointer.
  const owcodepage::Utf8Table utf8_;
  const bool styles_kept_;
  const bool plain_text_;  // Content::kPlainText
  Paragraph open_;
  // The content's last piece is a run in style_ (perhaps still empty) and
  // no break is pending. While it is false, appends to the content are held,
  // so that OnChar's fast path need not test it.
  bool run_open_ = false;
  void CloseRun() {
    run_open_ = false;
    open_.content.HoldAppends();
  }
  bool break_pending_ = false;
  bool announcing_ = false;
  uint32_t paragraph_indent_ = 0;  // last non-zero indent at a break of open_

  DocumentFacts facts_;
  RunStyle style_;
  AlignmentInForce alignment_;
  uint32_t indent_ = 0;
  uint32_t line_spacing_ = 240;
  std::vector<uint32_t> tab_stops_;
  uint64_t stops_version_ = 0;   // counts the rulers taken into tab_stops_
  uint64_t captured_stops_ = 0;  // the version in open_.format.tab_stops
  std::vector<uint32_t> incoming_tab_stops_;
  bool collecting_tab_stops_ = false;
};

// The header or footer block whose text had no block end, so that the
// module read the rest of the document as that block: decoding ended in the
// header or footer region past the end of its block. `end_offset` is where
// decoding ended (VwStreamTell after the last call, ConvertReport's
// end_offset). nullopt when both blocks ended where they should.
OWMODEL_API std::optional<Region> UnendedBlock(const DocumentFacts& document,
                                               uint32_t end_offset);

}  // namespace owmodel

#endif  // OWMODEL_DOCUMENT_MODEL_H
