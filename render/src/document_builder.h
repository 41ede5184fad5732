// Builds the document model from the routine calls of one document, for the
// renderers that write from the model.
#ifndef OWRENDER_DOCUMENT_BUILDER_H
#define OWRENDER_DOCUMENT_BUILDER_H

#include <cstdint>
#include <vector>

#include "owrender/document.h"
#include "owrender/renderer.h"

namespace owrender {

class DocumentBuilder : public Renderer {
 public:
  explicit DocumentBuilder(Encoding encoding) : encoding_(encoding) {}

  void OnChar(uint32_t code) override;
  void OnSpecialChar(uint32_t code) override;
  void OnCharHeight(uint32_t height) override;
  void OnTabStop(const TabStopRecord& stop) override;
  uint16_t OnBreak(uint32_t kind, uint32_t zero) override;
  void OnFont(uint32_t index) override;
  void OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t, uint32_t) override;
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) override;
  void OnEndRegion(uint32_t kind, uint32_t end) override;
  void OnProperty(uint32_t code, uint32_t value, uint32_t, uint32_t) override;

  void Finish() final;

 protected:
  // Writes the finished model.
  virtual void Write(const Document& document) = 0;

 private:
  // A line or paragraph end is known only by the call after its break: a
  // soft line end follows it; anything else makes it a paragraph end.
  void SettleBreak();
  void CloseParagraph(const ParagraphFormat& format);
  void CloseOpenParagraph();
  void AppendText(char32_t character);
  ParagraphFormat CurrentFormat() const;

  Encoding encoding_;
  Document document_;
  Region* region_ = &document_.header;
  Paragraph open_;
  bool break_pending_ = false;
  ParagraphFormat format_at_break_;
  uint32_t paragraph_indent_ = 0;  // last non-zero indent at a break of open_

  RunStyle style_;
  bool font_seen_ = false;
  bool height_seen_ = false;
  Alignment alignment_ = Alignment::kLeft;
  uint32_t indent_ = 0;
  uint32_t line_spacing_ = 240;
  std::vector<uint32_t> tab_stops_;
  std::vector<uint32_t> incoming_tab_stops_;
  bool collecting_tab_stops_ = false;
};

}  // namespace owrender

#endif  // OWRENDER_DOCUMENT_BUILDER_H
