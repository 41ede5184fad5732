/*
 * Passes each paragraph to a driver that feeds libodfgen's generator, and produces the output when
 * the document ends. The constructor registers one text-keeping handler per stream for the package
 * form, or a single handler that writes straight to the output for flat XML. At the end the
 * package form collects the handlers' texts and zips them, while the flat form needs only a flush.
 */
#include "odf_renderer.h"

#include <string>
#include <vector>

#include "odf_package.h"

namespace owrender {

OdfRenderer::OdfRenderer(const RenderOptions& options, std::ostream& out, Form form)
    : ModelRenderer(options, owmodel::RunStyles::kKept),
      out_(out),
      form_(form),
      driver_(generator_, options.page),
      parts_{{{"content.xml", ODF_CONTENT_XML, {}},
              {"styles.xml", ODF_STYLES_XML, {}},
              {"meta.xml", ODF_META_XML, {}},
              {"settings.xml", ODF_SETTINGS_XML, {}},
              {"META-INF/manifest.xml", ODF_MANIFEST_XML, {}}}},
      flat_(out) {
  if (form == Form::kFlatXml) {
    generator_.addDocumentHandler(&flat_, ODF_FLAT_XML);
  } else {
    // The generator calls these handlers at the document's end, so they must keep their addresses
    // until then; a fixed member array does.
    for (Part& part : parts_) generator_.addDocumentHandler(&part.handler, part.stream);
  }
}

void OdfRenderer::Take(owmodel::Paragraph& paragraph,
                       const owmodel::DocumentFacts& document) {
  driver_.OnParagraph(paragraph, document);
}

// The generator writes every stream at the end of the document.
void OdfRenderer::End(const owmodel::DocumentFacts& document) {
  driver_.OnDocumentEnd(document);
  driver_.Rethrow();
  if (form_ == Form::kPackage) {
    std::vector<std::string> texts;
    std::vector<PackagePart> members;
    // The members view the strings in `texts`. Without the reserve, growth would move the strings
    // and leave earlier views dangling, short strings held inline above all.
    texts.reserve(parts_.size());
    for (Part& part : parts_) {
      texts.push_back(part.handler.TakeText());
      members.push_back({part.path, texts.back()});
    }
    WritePackage(out_, kOdtMediaType, members);
  }
  out_.flush();
}

}  // namespace owrender
