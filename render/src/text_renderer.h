// Plain UTF-8 text: one line per paragraph and per soft line end, tabs as
// tabs. When the header or footer holds text, each block is introduced by a
// label line such as "=== header ===".
#ifndef OWRENDER_TEXT_RENDERER_H
#define OWRENDER_TEXT_RENDERER_H

#include <ostream>

#include "document_builder.h"

namespace owrender {

class TextRenderer final : public DocumentBuilder {
 public:
  TextRenderer(const RenderOptions& options, std::ostream& out)
      : DocumentBuilder(options.encoding),
        header_footer_(options.header_footer),
        out_(out) {}

 private:
  void Write(const Document& document) override;

  bool header_footer_;
  std::ostream& out_;
};

}  // namespace owrender

#endif  // OWRENDER_TEXT_RENDERER_H
