// ODF text: the document driven through the librevenge importer's driver
// into libodfgen's OdtGenerator, written as a package (.odt: mimetype,
// content.xml, styles.xml, meta.xml, settings.xml and the manifest, the
// parts the generator's manifest lists) or as one flat XML document (.fodt).
//
// libodfgen keeps the whole document until its end, so, unlike the other
// formats, this one holds the document in memory: the generator's elements,
// then the XML of the parts and the package.
#ifndef OWRENDER_ODF_ODF_RENDERER_H
#define OWRENDER_ODF_ODF_RENDERER_H

#include <array>
#include <libodfgen/libodfgen.hxx>
#include <ostream>

#include "shared/model_renderer.h"
#include "text_interface_driver.h"
#include "xml_handler.h"

namespace owrender {

class OdfRenderer final : public ModelRenderer {
 public:
  enum class Form { kPackage, kFlatXml };

  OdfRenderer(const RenderOptions& options, std::ostream& out, Form form);

 private:
  void Take(owmodel::Paragraph& paragraph,
            const owmodel::DocumentFacts& document) override;
  void End(const owmodel::DocumentFacts& document) override;

  std::ostream& out_;
  const Form form_;
  OdtGenerator generator_;
  libofficewriter::TextInterfaceDriver driver_;
  // The package's parts, in the order they are written after the mimetype.
  struct Part {
    const char* path;
    OdfStreamType stream;
    XmlHandler handler;
  };
  std::array<Part, 5> parts_;
  XmlHandler flat_;
};

}  // namespace owrender

#endif  // OWRENDER_ODF_ODF_RENDERER_H
