// A renderer over the document model: the kit decodes into the model, which
// hands each paragraph to the renderer as it closes. Header and footer
// paragraphs reach it only when the options ask for them.
#ifndef OWRENDER_SHARED_MODEL_RENDERER_H
#define OWRENDER_SHARED_MODEL_RENDERER_H

#include "owmodel/document_model.h"
#include "owrender/renderer.h"

namespace owrender {

class ModelRenderer : public Renderer, private owmodel::ParagraphSink {
 public:
  ModelRenderer(const RenderOptions& options, owmodel::RunStyles styles,
                owmodel::Content content = owmodel::Content::kPieces)
      : header_footer_(options.header_footer),
        model_(*this,
               {.encoding = options.encoding, .run_styles = styles, .content = content}) {
  }

  owhost::EventSink& sink() final { return model_; }
  void Finish() final { model_.Finish(); }
  const owmodel::DocumentFacts* facts() const final { return &model_.facts(); }

 protected:
  // A paragraph to write; the renderer may move it away.
  virtual void Take(owmodel::Paragraph& paragraph,
                    const owmodel::DocumentFacts& document) = 0;
  // Every paragraph has been taken.
  virtual void End(const owmodel::DocumentFacts& document) = 0;

 private:
  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts& document) final {
    if (paragraph.region == owmodel::Region::kBody || header_footer_)
      Take(paragraph, document);
  }
  void OnDocumentEnd(const owmodel::DocumentFacts& document) final { End(document); }

  const bool header_footer_;
  owmodel::DocumentModel model_;
};

}  // namespace owrender

#endif  // OWRENDER_SHARED_MODEL_RENDERER_H
