// The XML text of one ODF stream, as libodfgen's generator hands it over
// element by element: the XML declaration, escaped attribute values and
// text, and an element with nothing inside written as one empty-element tag.
//
// The body faces the importer names (libofficewriter::kBodyFont and
// kOtherFont) are declared fixed-pitch and modern, so that a reader without
// them puts a monospace face in their place and tab columns still line up.
// The default tab stops stand a column apart.
#ifndef OWRENDER_ODF_XML_HANDLER_H
#define OWRENDER_ODF_XML_HANDLER_H

#include <libodfgen/libodfgen.hxx>
#include <ostream>
#include <string>
#include <string_view>

namespace owrender {

class XmlHandler final : public OdfDocumentHandler {
 public:
  // Keeps the text, for TakeText.
  XmlHandler() = default;
  // Writes the text to `out` as it goes, in pieces of about 64 KiB.
  explicit XmlHandler(std::ostream& out) : out_(&out) {}

  void startDocument() override;
  void endDocument() override;
  void startElement(const char* name,
                    const librevenge::RVNGPropertyList& attributes) override;
  void endElement(const char* name) override;
  void characters(const librevenge::RVNGString& text) override;

  // The whole text, when kept; the handler is empty after.
  std::string TakeText() { return std::move(text_); }

 private:
  void CloseStartTag();
  void AppendEscaped(std::string_view text, bool attribute);
  void WriteOutWhenFull();

  std::ostream* out_ = nullptr;
  std::string text_;
  bool start_tag_open_ = false;  // the last start tag still lacks its '>'
};

}  // namespace owrender

#endif  // OWRENDER_ODF_XML_HANDLER_H
