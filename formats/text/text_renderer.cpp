#include "text_renderer.h"

#include <utility>

namespace owrender {

// Nearly every paragraph is one of a body already begun.
void TextRenderer::Take(owmodel::Paragraph& paragraph, const owmodel::DocumentFacts&) {
  if (paragraph.region == owmodel::Region::kBody && body_started_) [[likely]] {
    Write(paragraph);
    return;
  }
  TakeBeforeBody(paragraph);
}

void TextRenderer::TakeBeforeBody(owmodel::Paragraph& paragraph) {
  switch (paragraph.region) {
    case owmodel::Region::kHeader:
      if (!header_started_) out_.Append("=== header ===\n");
      header_started_ = true;
      Write(paragraph);
      return;
    case owmodel::Region::kFooter:
      footer_.push_back(std::move(paragraph));
      return;
    case owmodel::Region::kBody:
      StartBody();
      Write(paragraph);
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

void TextRenderer::End(const owmodel::DocumentFacts&) {
  StartBody();
  if (!footer_.empty()) out_.Append("=== footer ===\n");
  for (const owmodel::Paragraph& paragraph : footer_) Write(paragraph);
  out_.Finish();
}

void TextRenderer::Write(const owmodel::Paragraph& paragraph) {
  out_.AppendLine(paragraph.PlainText());
}

}  // namespace owrender
