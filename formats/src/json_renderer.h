// The document model as JSON; the model is described in docs/json-model.md.
// The list of fonts comes before the blocks, so the whole model is kept and
// written at the end.
#ifndef OWRENDER_JSON_RENDERER_H
#define OWRENDER_JSON_RENDERER_H

#include <ostream>

#include "owrender/document.h"
#include "paragraph_assembler.h"

namespace owrender {

class JsonRenderer final : public ParagraphAssembler {
 public:
  JsonRenderer(const RenderOptions& options, std::ostream& out)
      : ParagraphAssembler(options, RunStyles::kKept), out_(out) {}

 private:
  void Take(AssembledParagraph& paragraph) override;
  void End() override;
  void Write(const Document& document);
  void WriteParagraph(const Paragraph& paragraph);
  void WriteInline(const Inline& item);

  std::ostream& out_;
  Document document_;
};

}  // namespace owrender

#endif  // OWRENDER_JSON_RENDERER_H
