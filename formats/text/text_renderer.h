// Plain UTF-8 text: one line per paragraph and per soft line end, tabs as
// tabs. When the header or footer holds text, each block is introduced by a
// label line such as "=== header ===".
//
// The header and the body are written as their paragraphs close; the footer,
// which the document holds before the body, is kept until the end.
#ifndef OWRENDER_TEXT_TEXT_RENDERER_H
#define OWRENDER_TEXT_TEXT_RENDERER_H

#include <ostream>
#include <vector>

#include "shared/model_renderer.h"
#include "shared/output_buffer.h"

namespace owrender {

class TextRenderer final : public ModelRenderer {
 public:
  TextRenderer(const RenderOptions& options, std::ostream& out)
      : ModelRenderer(options, owmodel::RunStyles::kIgnored,
                      owmodel::Content::kPlainText),
        out_(out) {}

 private:
  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;
  [[gnu::noinline]] void TakeBeforeBody(owmodel::Paragraph& paragraph);
  void StartBody();
  void Write(const owmodel::Paragraph& paragraph);

  OutputBuffer out_;
  bool header_started_ = false;  // its label is written
  bool body_started_ = false;
  std::vector<owmodel::Paragraph> footer_;
};

}  // namespace owrender

#endif  // OWRENDER_TEXT_TEXT_RENDERER_H
