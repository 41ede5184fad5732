// Drives a librevenge text interface from the document model: the document
// and its page span, the header and footer, and each paragraph as it closes,
// with its alignment, hanging indent, line height and tab stops, its text in
// spans of the run's attributes and font, its tabs and soft line ends.
//
// How the model's values become librevenge properties:
//  - page: fo:page-width, fo:page-height and the margins, in inches;
//  - header and footer: openHeader / openFooter for every page (occurrence
//    "all"), inside the one page span;
//  - fo:text-align: "left" or "center";
//  - the indent: fo:margin-left = indent and fo:text-indent = -indent, so
//    that the first line starts at the margin and the lines after a soft
//    line end at the indent. An indent wider than the page's text area
//    less ten columns is held there, so that a damaged document's indent
//    still leaves room for text;
//  - fo:margin-right: 0, but a paragraph holding tabs whose longest line
//    reaches past the text area gets a negative right margin (at most the
//    page's), so that its columns stay on their lines as the document laid
//    them out, where prose wraps at the margin;
//  - fo:line-height: the line spacing as a percentage of the paragraph's
//    tallest text (of the document's text for an empty paragraph), never
//    below 100%: single spacing at the text's height is 100%;
//  - style:tab-stops: a left stop at each ruler stop a tab can reach (each
//    beyond every stop before it), at its position in inches (a column is
//    a tenth of an inch), counted from the paragraph's indent as ODF counts
//    them. libodfgen leaves out a stop left of the
//    indent (a negative position), which only a tab on the first line
//    before the indent could reach; LibreOffice takes such a tab to the
//    indent;
//  - spans, one while the style lasts (across tabs, unless underlined or
//    struck through, and soft line ends):
//    fo:font-weight bold, fo:font-style italic,
//    style:text-underline-type and style:text-line-through-type single,
//    fo:font-size from the character height, and style:font-name: the
//    document's first font is the body face, kBodyFont; any other font
//    index is kOtherFont, a face of the same metrics, so that columns still
//    line up and the change of font stays visible;
//  - a space is insertText only between two characters of the paragraph's
//    text, the one after it in the same run; every other (leading, repeated,
//    at the end of a run, before a tab or a line end) is insertSpace, since
//    ODF readers fold a bare space there away.
#ifndef LIBOFFICEWRITER_TEXT_INTERFACE_DRIVER_H
#define LIBOFFICEWRITER_TEXT_INTERFACE_DRIVER_H

#include <librevenge/librevenge.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "owmodel/document_model.h"
#include "owrender/page_layout.h"

namespace libofficewriter {

// A monospace face of ten characters to the inch at 12 points.
inline constexpr const char* kBodyFont = "Liberation Mono";
inline constexpr const char* kOtherFont = "Courier New";

class TextInterfaceDriver final : public owmodel::ParagraphSink {
 public:
  // `document` must outlive the driver.
  TextInterfaceDriver(librevenge::RVNGTextInterface& document,
                      const owrender::PageLayout& page);

  // Neither throws: they run inside the module's decoding call. An
  // exception from the text interface stops the driver; Rethrow hands it on
  // once decoding has ended.
  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts& document) noexcept override;
  void OnDocumentEnd(const owmodel::DocumentFacts& document) noexcept override;

  // Throws what the text interface threw, if it did.
  void Rethrow() const;

 private:
  void Start();
  void Enter(owmodel::Region region);
  void CloseBlock();
  void WriteParagraph(const owmodel::Paragraph& paragraph,
                      const owmodel::DocumentFacts& document);
  const librevenge::RVNGPropertyList& ParagraphProperties(
      const owmodel::Paragraph& paragraph, const owmodel::DocumentFacts& document);
  const librevenge::RVNGPropertyList& SpanProperties(
      const owmodel::RunStyle& style, const owmodel::DocumentFacts& document);
  void WriteText(std::string_view text);
  void InsertText(std::string_view text);

  librevenge::RVNGTextInterface& document_;
  const owrender::PageLayout page_;
  std::exception_ptr failure_;
  bool started_ = false;
  bool ended_ = false;
  owmodel::Region region_ = owmodel::Region::kHeader;
  bool block_open_ = false;  // the header or footer of region_ is open
  // The last character written to the open paragraph was not a space.
  bool after_character_ = false;

  // The properties of the last paragraph and what they were made from: a
  // ruler holds for many paragraphs.
  struct ParagraphKey {
    owmodel::Alignment alignment = owmodel::Alignment::kLeft;
    uint32_t indent = 0;
    uint32_t overhang = 0;
    double line_height = 0;
    bool operator==(const ParagraphKey&) const = default;
  };
  ParagraphKey paragraph_key_;
  std::vector<uint32_t> paragraph_stops_;
  bool paragraph_cached_ = false;
  librevenge::RVNGPropertyList paragraph_properties_;
  // The same for the last span.
  owmodel::RunStyle span_style_;
  bool span_body_font_ = false;
  bool span_cached_ = false;
  librevenge::RVNGPropertyList span_properties_;
  std::string text_;  // the text of one insertText call, NUL-ended for librevenge
};

}  // namespace libofficewriter

#endif  // LIBOFFICEWRITER_TEXT_INTERFACE_DRIVER_H
