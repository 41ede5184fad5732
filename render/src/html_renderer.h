// A standalone HTML5 page, or only its document element (fragment mode).
//
// Everything that shapes the document is inline on its elements, so a
// fragment looks the same as the page:
//  - the document element sets a monospace font, in which one character
//    column is 1ch wide; the character height (half-points) gives font-size;
//  - a paragraph is a <p> that keeps its spaces (white-space:pre-wrap); alignment gives
//    text-align, line spacing line-height, the indent a hanging indent
//    (padding-left with a negative text-indent) in columns of 1ch; its tab
//    stops are listed in twips in data-tab-stops;
//  - a tab is an inline-block spacer whose width reaches the next stop
//    beyond the current column, or one column when no stop lies beyond;
//  - character attributes become the elements of the attribute table; a
//    font or height other than the document's first one becomes a <span>
//    with data-font and font-size.
#ifndef OWRENDER_HTML_RENDERER_H
#define OWRENDER_HTML_RENDERER_H

#include <ostream>

#include "document_builder.h"

namespace owrender {

class HtmlRenderer final : public DocumentBuilder {
 public:
  HtmlRenderer(const RenderOptions& options, std::ostream& out)
      : DocumentBuilder(options.encoding), options_(options), out_(out) {}

 private:
  void Write(const Document& document) override;
  void WriteDocumentElement(const Document& document);
  void WriteParagraph(const Paragraph& paragraph, const Document& document);
  void WriteRun(const Inline& run, const Document& document);

  RenderOptions options_;
  std::ostream& out_;
};

}  // namespace owrender

#endif  // OWRENDER_HTML_RENDERER_H
