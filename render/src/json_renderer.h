// The document model as JSON; the model is described in docs/json-model.md.
#ifndef OWRENDER_JSON_RENDERER_H
#define OWRENDER_JSON_RENDERER_H

#include <ostream>

#include "document_builder.h"

namespace owrender {

class JsonRenderer final : public DocumentBuilder {
 public:
  JsonRenderer(const RenderOptions& options, std::ostream& out)
      : DocumentBuilder(options.encoding),
        header_footer_(options.header_footer),
        out_(out) {}

 private:
  void Write(const Document& document) override;
  void WriteParagraph(const Paragraph& paragraph);
  void WriteInline(const Inline& item);

  bool header_footer_;
  std::ostream& out_;
};

}  // namespace owrender

#endif  // OWRENDER_JSON_RENDERER_H
