// A standalone HTML5 page, or only its document element (fragment mode).
//
// Everything that shapes the document is inline on its elements, so a
// fragment looks the same as the page (the page's style sheet only places
// the document on the page):
//  - the document element sets a monospace font, in which one character
//    column is 1ch wide; the character height (half-points) gives font-size;
//  - the header and footer carry their colour, rule and spacing;
//  - a paragraph is a <p> that keeps its spaces (white-space:pre-wrap);
//    alignment gives text-align; line spacing gives line-height, never below
//    the height of the paragraph's tallest text; the indent gives a hanging
//    indent (padding-left with a negative text-indent) in columns of 1ch, at
//    most the ruler's width; its tab stops are listed in twips in
//    data-tab-stops;
//  - a tab is an inline-block spacer whose width reaches the next stop
//    beyond the current column, or one column when no stop lies beyond;
//  - character attributes become the elements of the attribute table; a
//    font or height other than the document's first one becomes a <span>
//    with data-font and font-size.
//
// Paragraphs are written as they close, once the document's first font and
// character height are known (the module reports both before any text); the
// footer, which the document holds before the body, is kept until the end.
#ifndef OWRENDER_HTML_HTML_RENDERER_H
#define OWRENDER_HTML_HTML_RENDERER_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shared/model_renderer.h"
#include "shared/output_buffer.h"

namespace owrender {

class HtmlRenderer final : public ModelRenderer {
 public:
  HtmlRenderer(const RenderOptions& options, std::ostream& out)
      : ModelRenderer(options, owmodel::RunStyles::kKept), options_(options), out_(out) {}

 private:
  enum class Element { kNone, kHeader, kBody };

  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;
  void Place(owmodel::Paragraph& paragraph);
  void WriteWaiting();
  void Enter(Element element);
  void StartDocument();
  void WriteParagraph(const owmodel::Paragraph& paragraph);
  void WriteRun(owmodel::RunStyle style, std::string_view text);
  void WriteEscaped(std::string_view text);
  void WriteDecimal(uint32_t value, uint32_t divisor);
  std::string_view TabStopsAttribute(const std::vector<uint32_t>& stops);

  // The first font and character height reported (0 before any).
  uint32_t initial_font() const { return document_.first_font.value_or(0); }
  uint32_t initial_char_height() const { return document_.first_char_height.value_or(0); }
  // Both have been reported, so they no longer change.
  bool initial_style_known() const {
    return document_.first_font.has_value() && document_.first_char_height.has_value();
  }

  RenderOptions options_;
  OutputBuffer out_;
  owmodel::DocumentFacts document_;  // as of the last paragraph
  bool started_ = false;             // the page head and the document element are written
  Element open_ = Element::kNone;
  // Closed before the first font and height were known, in document order.
  std::vector<owmodel::Paragraph> waiting_;
  std::vector<owmodel::Paragraph> footer_;
  // The data-tab-stops attribute of the stops last written: a ruler holds
  // for many paragraphs, so it is formatted once per ruler.
  std::vector<uint32_t> attribute_stops_;
  std::string tab_stops_attribute_;
};

}  // namespace owrender

#endif  // OWRENDER_HTML_HTML_RENDERER_H
