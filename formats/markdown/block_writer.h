// The blocks of a Markdown document: paragraphs, tables, the labels of the
// header, body and footer, with one blank line between any two.
#ifndef OWRENDER_MARKDOWN_BLOCK_WRITER_H
#define OWRENDER_MARKDOWN_BLOCK_WRITER_H

#include <ostream>
#include <string_view>

#include "markdown/inline_writer.h"
#include "owmodel/paragraph.h"
#include "shared/output_buffer.h"

namespace owrender {

class MarkdownBlockWriter {
 public:
  explicit MarkdownBlockWriter(std::ostream& out) : out_(out), inline_(out_) {}

  // A paragraph: its text runs, tabs as spaces up to the tab's column, soft
  // line ends as hard line breaks. One with no text writes nothing.
  void Paragraph(const owmodel::Paragraph& paragraph);
  // A region's label, `<!-- header -->`, after a thematic break unless it
  // opens the document.
  void Label(std::string_view region);
  // Starts a block of the caller's own (a table): the blank line before it.
  void StartBlock();
  void Finish() { out_.Finish(); }

  OutputBuffer& out() { return out_; }
  MarkdownInlineWriter& inline_writer() { return inline_; }

 private:
  OutputBuffer out_;
  MarkdownInlineWriter inline_;
  bool started_ = false;  // a block has been written
};

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_BLOCK_WRITER_H
