// CommonMark with GitHub's table and strikethrough extensions, for search
// and language-model pipelines: the document's text, with no markup it did
// not mean (inline_writer.h), in a paragraph per paragraph.
//  - bold, italic and strikethrough become **, * and ~~; underline, fonts,
//    character heights, alignment, indents and line spacing have no form
//    in Markdown and leave the text as it is;
//  - soft line ends are hard line breaks (a backslash before the newline);
//    empty paragraphs are left out, since Markdown has no empty paragraph;
//  - consecutive tab-separated lines that share a ruler are a table
//    (table_run.h); other tabs become spaces up to the tab's column;
//  - when the header or footer holds text, each region opens with a label,
//    `<!-- header -->`, `<!-- body -->` or `<!-- footer -->` (an HTML
//    comment, which renders as nothing), after a thematic break unless it
//    opens the document.
//
// Paragraphs are written as they close, apart from a table's rows (held
// until the table ends) and the footer, which the document holds before the
// body and which is kept until the end, up to kMaxFooterBytes: a longer one
// (a footer with no block end, which takes in the rest of the document) is
// written where it stands.
#ifndef OWRENDER_MARKDOWN_MARKDOWN_RENDERER_H
#define OWRENDER_MARKDOWN_MARKDOWN_RENDERER_H

#include <cstddef>
#include <ostream>
#include <vector>

#include "markdown/block_writer.h"
#include "markdown/table_run.h"
#include "shared/model_renderer.h"

namespace owrender {

class MarkdownRenderer final : public ModelRenderer {
 public:
  static constexpr std::size_t kMaxFooterBytes = std::size_t{64} << 10;

  MarkdownRenderer(const RenderOptions& options, std::ostream& out)
      : ModelRenderer(options, owmodel::RunStyles::kKept), writer_(out) {}

 private:
  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;
  void Place(owmodel::Paragraph& paragraph);
  void StartBody();
  void WriteFooter();

  MarkdownBlockWriter writer_;
  TableRun table_;
  bool header_started_ = false;  // its label is written
  bool body_started_ = false;
  bool footer_started_ = false;  // written where it stands, past kMaxFooterBytes
  std::vector<owmodel::Paragraph> footer_;
  std::size_t footer_bytes_ = 0;
};

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_MARKDOWN_RENDERER_H
