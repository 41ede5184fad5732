// A standalone HTML5 page, or only its document element (fragment mode).
//
// The document keeps its look in a monospace font, in which one character
// column is 1ch wide:
//  - the document element sets the font, its size (the first character
//    height, in half-points) and the line height most paragraphs have;
//  - the header and footer carry their colour, rule and spacing inline;
//  - a paragraph is a <p> without margins that keeps its spaces
//    (white-space:pre-wrap). The page's style sheet says so once, for every
//    paragraph of the document element. A fragment, which has no style
//    sheet of its own, looks the same whatever page it is put in: each of
//    its elements takes back the page's rules (all:revert), a paragraph
//    then drops its margins and inherits the rest from the document
//    element, and the elements around the paragraphs lay them out as a
//    column of flex items, in which the line ends between tags take no room;
//  - what varies from paragraph to paragraph is inline: a line height other
//    than the document's (line spacing, never below the height of the
//    paragraph's tallest text), centring, and a hanging indent
//    (padding-left with a negative text-indent) in columns of 1ch, at most
//    the ruler's width;
//  - a tab is as many spaces as columns lie between where it starts and the
//    next stop beyond, or one when no stop lies beyond;
//  - character attributes are the elements of the attribute table, and a
//    font or height other than the document's first one a <span> with
//    data-font and font-size. An element stays open from one run to the
//    next for as long as the runs have its attribute, font and height, tabs
//    and soft line ends between them included (a tab's spaces are
//    underlined where the text around them is); the paragraph's end closes
//    them all.
//
// Paragraphs are written as they close, once the document's first font and
// character height are known (the module reports both before any text); the
// footer, which the document holds before the body, is kept until the end.
#ifndef OWRENDER_HTML_HTML_RENDERER_H
#define OWRENDER_HTML_HTML_RENDERER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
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

  // The inline elements open in the paragraph being written are named by
  // the index of their attribute in the attribute table, the span of a font
  // and height by the index after them; AttributeSet bits, with one more.
  static constexpr uint8_t kSpanIndex = owmodel::kAttributes.size();
  static constexpr unsigned kSpanBit = 1u << kSpanIndex;
  static constexpr std::size_t kMaxInline = kSpanIndex + 1;

  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;
  void Place(owmodel::Paragraph& paragraph);
  void WriteWaiting();
  // `first` is the paragraph about to be written, if any.
  void Enter(Element element, const owmodel::Paragraph* first);
  void StartDocument(const owmodel::Paragraph* first);
  void WriteParagraph(const owmodel::Paragraph& paragraph);
  void OpenParagraph(OutputCursor& cursor, const owmodel::Paragraph& paragraph);

  // The style the open elements give; no run's style before a paragraph's
  // first run.
  static_assert(owmodel::kAttributes.size() < 8);
  static constexpr owmodel::RunStyle kNoStyle = {.attributes = 0xff};
  // The inline elements open in the paragraph being written, outermost
  // first, and the style they give. The paragraph's end closes them all, so
  // that this lives in a local while a paragraph is written, where the
  // stores of the output's bytes cannot change it.
  struct OpenInline {
    std::array<uint8_t, kMaxInline> elements;
    std::size_t count = 0;
    owmodel::RunStyle span;  // font and height of the span, when open
    owmodel::RunStyle style = kNoStyle;
  };
  // Writes a run's text at the cursor, after what its style changes.
  void WriteRun(OutputCursor& cursor, OpenInline& open, const owmodel::RunStyle& style,
                std::string_view text, const char* bytes_end) const;
  // Leaves open the inline elements `style` keeps, closes the rest and
  // opens what it adds, at `at`; returns the end of what it wrote.
  char* ChangeStyleAt(char* at, OpenInline& open, const owmodel::RunStyle& style) const;
  // Writes at `at` the start tag of the span of `style`'s font and height;
  // returns its end.
  char* PutSpanAt(char* at, const owmodel::RunStyle& style) const;
  static constexpr std::size_t kMaxSpanTag =
      sizeof "<span data-font=\"\" style=\"font-size:.00pt\">" +
      2 * OutputBuffer::kMaxNumber;
  // Writes at `at` the end tags of the inline elements after the first
  // `keep`; returns the end of what it wrote.
  static char* CloseInlineAt(char* at, OpenInline& open, std::size_t keep);
  void WriteEscaped(std::string_view text);
  void WriteDecimal(uint32_t value, uint32_t divisor);
  static constexpr std::size_t kMaxDecimal = OutputBuffer::kMaxNumber + 3;
  // Writes what WriteDecimal writes at `at`; returns its end.
  static char* PutDecimalAt(char* at, uint32_t value, uint32_t divisor);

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
  owmodel::RunStyle initial_style_;  // the first font and height, once started
  uint32_t document_line_height_ = 0;  // twips, as the document element sets it
  Element open_ = Element::kNone;
  // Closed before the first font and height were known, in document order.
  std::vector<owmodel::Paragraph> waiting_;
  std::vector<owmodel::Paragraph> footer_;
};

}  // namespace owrender

#endif  // OWRENDER_HTML_HTML_RENDERER_H
