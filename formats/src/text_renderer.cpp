#include "text_renderer.h"

#include <utility>

namespace owrender {

void TextRenderer::Take(AssembledParagraph& paragraph) {
  switch (paragraph.block) {
    case Block::kHeader:
      if (!header_started_) out_.Append("=== header ===\n");
      header_started_ = true;
      Write(paragraph.content);
      return;
    case Block::kFooter:
      footer_.push_back(std::move(paragraph.content));
      return;
    case Block::kBody:
      StartBody();
      Write(paragraph.content);
      return;
  }
}

// The blocks are labelled when the header or the footer holds text; both
// are known when the body begins, since the document holds them before it.
void TextRenderer::StartBody() {
  if (body_started_) return;
  body_started_ = true;
  if (header_started_ || !footer_.empty()) out_.Append("=== body ===\n");
}

void TextRenderer::End() {
  StartBody();
  if (!footer_.empty()) out_.Append("=== footer ===\n");
  for (const ParagraphContent& content : footer_) Write(content);
  out_.Finish();
}

void TextRenderer::Write(const ParagraphContent& content) {
  out_.Append(content.PlainText());
  out_.Append('\n');
}

}  // namespace owrender
