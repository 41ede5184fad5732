// A DOCX package (WordprocessingML), written as the document is decoded.
//
// The package holds, in this order: the package relationships, styles,
// settings and the font table (all fixed), the header and the footer part
// when the document has text in them, the body (word/document.xml), then
// the body's relationships and the content types, which name the header and
// footer only when they are there. The document holds its header and
// footer before its body, so each text part is streamed into the package
// as its paragraphs close, and the section at the body's end can refer to
// both. Nothing of the text is kept beyond the batches in flight: memory
// stays flat.
//
// The decoding thread copies each paragraph into a batch; the deflate
// workers turn the batches into XML and compress it, several at once, and
// the package takes their output in order.
//
// A paragraph belongs to the part of its region; one that comes after the
// next part has begun (only a damaged sequence of calls does that) goes
// into the part being written, so that no text is lost.
#ifndef OWRENDER_DOCX_DOCX_RENDERER_H
#define OWRENDER_DOCX_DOCX_RENDERER_H

#include <optional>
#include <ostream>
#include <vector>

#include "docx/package_parts.h"
#include "docx/paragraph_batch.h"
#include "docx/paragraph_xml.h"
#include "docx/zip/zip_writer.h"
#include "shared/model_renderer.h"

namespace owrender {

class DocxRenderer final : public ModelRenderer {
 public:
  DocxRenderer(const RenderOptions& options, std::ostream& out);

 private:
  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;
  // Ends the part being written and starts the one of `region`.
  void Enter(owmodel::Region region);
  void EndPart();
  void SubmitBatch();

  const PageLayout page_;
  std::vector<docx::ParagraphXml> writers_;  // one per deflate worker
  zip::ZipWriter package_;
  zip::ChunkDeflater* part_ = nullptr;     // the text part being written
  std::optional<owmodel::Region> region_;  // its region
  docx::ParagraphBatch* batch_ = nullptr;  // the batch being filled
  docx::TextParts parts_;
};

}  // namespace owrender

#endif  // OWRENDER_DOCX_DOCX_RENDERER_H
