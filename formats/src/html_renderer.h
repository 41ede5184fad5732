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
//
// Paragraphs are written as they close, once the document's first font and
// character height are known (the module reports both before any text); the
// footer, which the document holds before the body, is kept until the end.
#ifndef OWRENDER_HTML_RENDERER_H
#define OWRENDER_HTML_RENDERER_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "output_buffer.h"
#include "paragraph_assembler.h"

namespace owrender {

class HtmlRenderer final : public ParagraphAssembler {
 public:
  HtmlRenderer(const RenderOptions& options, std::ostream& out)
      : ParagraphAssembler(options, RunStyles::kKept), options_(options), out_(out) {}

 private:
  enum class Element { kNone, kHeader, kBody };

  void Take(AssembledParagraph& paragraph) override;
  void End() override;
  void Place(AssembledParagraph& paragraph);
  void WriteWaiting();
  void Enter(Element element);
  void StartDocument();
  void WriteParagraph(const AssembledParagraph& paragraph);
  void WriteRun(const RunStyle& style, std::string_view text);
  void WriteEscaped(std::string_view text);
  void WriteDecimal(uint32_t value, uint32_t divisor);
  std::string_view TabStopsAttribute(const std::vector<uint32_t>& stops);

  RenderOptions options_;
  OutputBuffer out_;
  bool started_ = false;  // the page head and the document element are written
  Element open_ = Element::kNone;
  // Closed before the first font and height were known, in document order.
  std::vector<AssembledParagraph> waiting_;
  std::vector<AssembledParagraph> footer_;
  // The data-tab-stops attribute of the stops last written: a ruler holds
  // for many paragraphs, so it is formatted once per ruler.
  std::vector<uint32_t> attribute_stops_;
  std::string tab_stops_attribute_;
};

}  // namespace owrender

#endif  // OWRENDER_HTML_RENDERER_H
