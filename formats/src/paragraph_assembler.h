// Turns the routine calls of one document into paragraphs and hands each
// one to the renderer as soon as it has closed, with the block it belongs
// to. Only the open paragraph and the formatting in force are kept.
#ifndef OWRENDER_PARAGRAPH_ASSEMBLER_H
#define OWRENDER_PARAGRAPH_ASSEMBLER_H

#include <cstdint>
#include <optional>
#include <vector>

#include "owrender/document.h"
#include "owrender/renderer.h"
#include "paragraph_content.h"
#include "owcodepage/utf8.h"

namespace owrender {

using owcodepage::Utf8Sequence;
using owcodepage::Utf8Table;

// The document's blocks in the order the module reports them: the header
// before its first BeginRegion, the footer inside the region, the body after
// EndRegion.
enum class Block { kHeader, kFooter, kBody };

struct AssembledParagraph {
  Block block = Block::kHeader;
  ParagraphFormat format;
  ParagraphContent content;
};

// Whether a new run starts where the style changes. A renderer that writes
// no styles (plain text) keeps one run until a tab or a line end, so that
// its characters stay on the fast path.
enum class RunStyles { kKept, kIgnored };

class ParagraphAssembler : public Renderer {
 public:
  ParagraphAssembler(const RenderOptions& options, RunStyles styles);

  // The common case, a character that continues the open run, is a leaf
  // that touches no register worth saving; all else goes to OnOtherChar.
  void OnChar(uint32_t code) noexcept final {
    if (run_open_ && code < utf8_.size() && open_.content.HasRoom()) [[likely]] {
      open_.content.AppendInPlace(utf8_[code]);
      return;
    }
    OnOtherChar(code);
  }
  // The module calls this for every character, straight from the decoder.
  OwValueRoutine CharRoutine() noexcept final { return &DirectChar; }
  void OnSpecialChar(uint32_t code) noexcept final;
  void OnCharHeight(uint32_t height) noexcept final;
  void OnTabStop(const TabStopRecord& stop) noexcept final;
  uint16_t OnBreak(uint32_t kind, uint32_t zero) noexcept final;
  void OnFont(uint32_t index) noexcept final;
  void OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t, uint32_t) noexcept final;
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept final;
  void OnEndRegion(uint32_t kind, uint32_t end) noexcept final;
  void OnProperty(uint32_t code, uint32_t value, uint32_t, uint32_t) noexcept final;

  void Finish() final;

 protected:
  // A paragraph has closed; header and footer paragraphs come only when the
  // options ask for them. The renderer may move its content away.
  virtual void Take(AssembledParagraph& paragraph) = 0;
  // Every paragraph has been taken.
  virtual void End() = 0;

  // The first font and character height reported (0 before any).
  uint32_t initial_font() const { return initial_font_.value_or(0); }
  uint32_t initial_char_height() const { return initial_char_height_.value_or(0); }
  // Both have been reported, so they no longer change.
  bool initial_style_known() const {
    return initial_font_.has_value() && initial_char_height_.has_value();
  }
  // The end of the document was reported.
  bool complete() const { return complete_; }

 private:
  // A line or paragraph end is known only by the call after its break: a
  // soft line end follows it; anything else makes it a paragraph end.
  void SettleBreak();
  void CloseParagraph();
  void CloseOpenParagraph();
  void EnterBlock(Block block);
  void OnOtherChar(uint32_t code);
  static void DirectChar(uint32_t code, uintptr_t user1, uintptr_t) noexcept {
    static_cast<ParagraphAssembler&>(EventSink::FromUser(user1)).OnChar(code);
  }
  void AppendCharacter(const Utf8Sequence& sequence);
  void StyleChanged();
  void CaptureFormat(ParagraphFormat& format) const;

  const Utf8Table& utf8_;
  const bool styles_kept_;
  const bool header_footer_;
  AssembledParagraph open_;
  // The content's last piece is a run in style_ and no break is pending.
  bool run_open_ = false;
  bool break_pending_ = false;
  uint32_t paragraph_indent_ = 0;  // last non-zero indent at a break of open_

  RunStyle style_;
  std::optional<uint32_t> initial_font_;
  std::optional<uint32_t> initial_char_height_;
  bool complete_ = false;
  Alignment alignment_ = Alignment::kLeft;
  uint32_t indent_ = 0;
  uint32_t line_spacing_ = 240;
  std::vector<uint32_t> tab_stops_;
  std::vector<uint32_t> incoming_tab_stops_;
  bool collecting_tab_stops_ = false;
};

}  // namespace owrender

#endif  // OWRENDER_PARAGRAPH_ASSEMBLER_H
