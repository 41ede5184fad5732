/*
 * Prints a document as plain text by walking the regions in the order ReadingOrder gives and
 * streaming each paragraph's inlines, with region labels only if headers and footers are wanted
 * and at least one is not empty.
 */
#include "text_renderer.h"

#include "reading_order.h"

namespace owrender {
namespace {

void WriteParagraphs(const Region& paragraphs, std::ostream& out) {
  for (const Paragraph& paragraph : paragraphs) {
    for (const Inline& item : paragraph.content) {
      switch (item.kind) {
        case Inline::Kind::kText:
          out << item.text;
          break;
        case Inline::Kind::kTab:
          out << '\t';
          break;
        case Inline::Kind::kLineBreak:
          out << '\n';
          break;
      }
    }
    out << '\n';
  }
}

}  // namespace

void TextRenderer::Write(const Document& document) {
  const bool labelled =
      header_footer_ && !(document.header.empty() && document.footer.empty());
  for (const NamedRegion& region : ReadingOrder(document)) {
    // The body gets through even when it is empty; another region needs both the option and a
    // paragraph.
    if (!region.is_body && (!header_footer_ || region.paragraphs.empty())) continue;
    if (labelled) out_ << "=== " << region.name << " ===\n";
    WriteParagraphs(region.paragraphs, out_);
  }
  out_.flush();
}

}  // namespace owrender
