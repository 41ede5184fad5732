// A paragraph of the document model as a WordprocessingML paragraph (w:p).
//
// Its properties (w:pPr), each left out where the defaults hold:
//  - w:tabs: the ruler's stops a tab can reach (each beyond every stop
//    before it), left-aligned, at their positions in twips;
//  - w:spacing: the line spacing as a multiple of the paragraph's tallest
//    text (w:lineRule "auto", in 240ths: 240 is single), never below
//    single, so that lines do not print over each other;
//  - w:ind: the hanging indent, w:left with as much w:hanging, so that the
//    first line starts at the margin and the lines after a soft line end at
//    the indent; a damaged document's indent is held to the page's text
//    width less one column. A line with tabs that reaches beyond the text
//    width (with a column to spare: the face's characters are a hair wider
//    than a tenth of an inch) gets a negative w:right reaching into the
//    right margin, as far as the paper's edge, so that its columns stay
//    aligned instead of wrapping;
//  - w:jc: centred paragraphs.
// Its runs (w:r): neighbouring pieces of one style share a run; the
// properties (w:rPr) are w:rFonts for a font other than the document's
// first, w:b, w:i, w:strike, w:sz for a height other than 12 point, and
// w:u single. The text of neighbouring text pieces and marks is one w:t,
// with xml:space="preserve" where it has spaces to keep (at either end, or
// two together); a tab is w:tab, a soft line end w:br (in the run it falls
// in, whatever its style).
//
// One writer per thread: it keeps the properties it made last.
#ifndef OWRENDER_DOCX_PARAGRAPH_XML_H
#define OWRENDER_DOCX_PARAGRAPH_XML_H

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "owrender/page_layout.h"
#include "paragraph_batch.h"
#include "shared/fixed_block.h"
#include "zip/byte_buffer.h"

namespace owrender::docx {

class ParagraphXml {
 public:
  explicit ParagraphXml(const PageLayout& page);

  void Write(const ParagraphView& paragraph, zip::ByteBuffer& out);

 private:
  // Brings the w:tabs written for the ruler up to date with the paragraph's.
  void UpdateTabs(std::span<const uint32_t> stops);
  // The w:pPr, if any, at `at`; returns its end.
  char* PutProperties(const ParagraphView& paragraph, char* at);
  // A run's start and properties at `at`; returns their end.
  char* PutRunStart(const owmodel::RunStyle& style, bool body_font, char* at);
  char* PutOtherRunStart(const owmodel::RunStyle& style, bool body_font, char* at);
  char* PutText(std::string_view text, zip::ByteBuffer& out, char* at);
  static char* PutShortText(std::string_view text, char* at);

  // How far a tabbed line of the paragraph reaches, in twips; 0 without tabs.
  uint32_t TabbedLineReach(const ParagraphView& paragraph) const;

  const uint32_t text_width_;
  const uint32_t right_margin_;
  const uint32_t max_indent_;
  // The w:tabs of the ruler last written: a ruler holds for many paragraphs.
  std::vector<uint32_t> tabs_stops_;
  bool tabs_ascending_ = true;  // whether those stops are in order
  std::string tabs_;
  // A run's start and properties in the body size, by font (the body font
  // first) and attribute set: every property in the other font fills 127
  // bytes.
  using RunStartBlock = FixedBlock<128>;
  std::array<std::array<RunStartBlock, 16>, 2> run_starts_;
  // The last run start made in any other size, and what it was made for.
  std::string other_run_start_;
  owmodel::RunStyle other_run_style_;
  bool other_run_body_font_ = false;
  std::size_t run_start_most_ = 0;  // the longest a run start can be
};

}  // namespace owrender::docx

#endif  // OWRENDER_DOCX_PARAGRAPH_XML_H
