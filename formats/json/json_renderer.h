// The document model as JSON; the format is described in docs/json-model.md.
// The list of fonts comes before the blocks, so every paragraph is kept and
// the whole document written at the end.
#ifndef OWRENDER_JSON_JSON_RENDERER_H
#define OWRENDER_JSON_JSON_RENDERER_H

#include <array>
#include <ostream>
#include <vector>

#include "shared/model_renderer.h"

namespace owrender {

class JsonRenderer final : public ModelRenderer {
 public:
  JsonRenderer(const RenderOptions& options, std::ostream& out)
      : ModelRenderer(options, owmodel::RunStyles::kKept), out_(out) {}

 private:
  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;
  void WriteParagraph(const owmodel::Paragraph& paragraph);
  void WriteRun(const owmodel::Piece& run);

  std::ostream& out_;
  // The paragraphs of each region, by owmodel::Region.
  std::array<std::vector<owmodel::Paragraph>, 3> regions_;
};

}  // namespace owrender

#endif  // OWRENDER_JSON_JSON_RENDERER_H
