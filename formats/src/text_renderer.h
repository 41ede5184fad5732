// Plain UTF-8 text: one line per paragraph and per soft line end, tabs as
// tabs. When the header or footer holds text, each block is introduced by a
// label line such as "=== header ===".
//
// The header and the body are written as their paragraphs close; the footer,
// which the document holds before the body, is kept until the end.
#ifndef OWRENDER_TEXT_RENDERER_H
#define OWRENDER_TEXT_RENDERER_H

#include <ostream>
#include <vector>

#include "output_buffer.h"
#include "paragraph_assembler.h"

namespace owrender {

class TextRenderer final : public ParagraphAssembler {
 public:
  TextRenderer(const RenderOptions& options, std::ostream& out)
      : ParagraphAssembler(options, RunStyles::kIgnored), out_(out) {}

 private:
  void Take(AssembledParagraph& paragraph) override;
  void End() override;
  void StartBody();
  void Write(const ParagraphContent& content);

  OutputBuffer out_;
  bool header_started_ = false;  // its label is written
  bool body_started_ = false;
  std::vector<ParagraphContent> footer_;
};

}  // namespace owrender

#endif  // OWRENDER_TEXT_RENDERER_H
