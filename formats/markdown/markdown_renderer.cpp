/*
 * Sends paragraphs on by region, gathering consecutive tabbed rows in a table and writing the rest
 * directly. The body and footer labels flush that table first, so pending rows stay under their
 * own label. End comes last, to write the kept footer and any rows still held.
 */
#include "markdown/markdown_renderer.h"

#include <utility>

namespace owrender {

void MarkdownRenderer::Take(owmodel::Paragraph& paragraph,
                            const owmodel::DocumentFacts&) {
  switch (paragraph.region) {
    case owmodel::Region::kHeader:
      if (!header_started_) writer_.Label("header");
      header_started_ = true;
      Place(paragraph);
      return;
    case owmodel::Region::kFooter:
      if (footer_started_) {
        Place(paragraph);
        return;
      }
      // Counted before the move, which can leave the paragraph without its text.
      footer_bytes_ += paragraph.PlainText().size();
      footer_.push_back(std::move(paragraph));
      if (footer_bytes_ > kMaxFooterBytes) WriteFooter();
      return;
    case owmodel::Region::kBody:
      StartBody();
      Place(paragraph);
      return;
  }
}

void MarkdownRenderer::Place(owmodel::Paragraph& paragraph) {
  if (TableRun::IsRow(paragraph)) {
    // Flushing empties the run, so the refused row starts a new one with its own region and ruler.
    if (!table_.Accepts(paragraph)) table_.Flush(writer_);
    table_.Add(paragraph);
    return;
  }
  table_.Flush(writer_);
  writer_.Paragraph(paragraph);
}

// The labels are written when the header or the footer holds text; both
// are known when the body begins, since the document holds them before it.
void MarkdownRenderer::StartBody() {
  if (body_started_) return;
  body_started_ = true;
  table_.Flush(writer_);
  if (header_started_ || footer_started_ || !footer_.empty()) writer_.Label("body");
}

void MarkdownRenderer::WriteFooter() {
  table_.Flush(writer_);
  writer_.Label("footer");
  footer_started_ = true;
  for (owmodel::Paragraph& paragraph : footer_) Place(paragraph);
  // Rows still pending were swapped into the table's own storage, so this loses none.
  footer_.clear();
}

void MarkdownRenderer::End(const owmodel::DocumentFacts&) {
  // With no body paragraphs, a labelled document still gets its body label here, before a kept
  // footer.
  StartBody();
  if (!footer_.empty()) WriteFooter();
  table_.Flush(writer_);
  writer_.Finish();
}

}  // namespace owrender
