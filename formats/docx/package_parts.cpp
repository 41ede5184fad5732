/*
 * Supplies the XML text of the package's parts for DocxRenderer. Parts that are the same for each
 * document come back as views of string literals joined at compile time; text that depends on the
 * header, the footer or the page is built as a string on each call. The start and end functions
 * give the outer elements, and the renderer streams the paragraphs between them.
 * DocumentRelationships, ContentTypes and DocumentEnd must get the same final TextParts, or the
 * references, ids and parts in the package disagree.
 */
#include "package_parts.h"

namespace owrender::docx {
namespace {

// Macros, because only adjacent literals join into one literal; a string_view constant could not
// be pasted into the middle of one.
#define OW_XML_DECLARATION \
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define OW_WORDML_NAMESPACE \
  "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
#define OW_RELATIONSHIPS_NAMESPACE \
  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
// Ends with a slash so that the last word of the type can follow directly: "header" gives
// ".../relationships/header".
#define OW_RELATIONSHIP_TYPE \
  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
#define OW_CONTENT_TYPE "application/vnd.openxmlformats-officedocument.wordprocessingml."

// DocumentRelationships defines these ids and DocumentEnd refers to them. They follow rId1 to rId3
// of the fixed parts, and the footer keeps rId5 when there is no header: ids must be unique, not
// consecutive.
constexpr std::string_view kHeaderId = "rId4";
constexpr std::string_view kFooterId = "rId5";

#define OW_BODY_FONT "Courier New"
#define OW_OTHER_FONT "Liberation Mono"
// A font, as a run or the defaults name it.
#define OW_FONTS(face)                                                     \
  "<w:rFonts w:ascii=\"" face "\" w:hAnsi=\"" face "\" w:eastAsia=\"" face \
  "\" w:cs=\"" face "\"/>"
// The size is kBodyHalfPoints.
#define OW_BODY_RUN OW_FONTS(OW_BODY_FONT) "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
// Each face with the other as its substitute: both are monospace, with the
// same metrics.
#define OW_FONT_ENTRY(face, substitute)                        \
  "<w:font w:name=\"" face "\"><w:altName w:val=\"" substitute \
  "\"/>"                                                       \
  "<w:family w:val=\"modern\"/><w:pitch w:val=\"fixed\"/></w:font>"

}  // namespace

// The target is relative to the package root. Its rId1 does not clash with the one in
// DocumentRelationships, since ids are scoped to their own relationships part.
std::string_view RootRelationships() {
  return OW_XML_DECLARATION
      "<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" OW_RELATIONSHIP_TYPE
      "officeDocument\" Target=\"word/document.xml\"/>"
      "</Relationships>\n";
}

// Document defaults and the Normal style both carry the body font, its size
// and single spacing with no space between paragraphs.
std::string_view Styles() {
  // w:line counts 240ths of a line when w:lineRule is "auto", so 240 is single spacing; w:sz
  // counts half-points, so 24 is 12 points.
  return OW_XML_DECLARATION
      "<w:styles " OW_WORDML_NAMESPACE
      ">"
      "<w:docDefaults>"
      "<w:rPrDefault><w:rPr>" OW_BODY_RUN
      "</w:rPr></w:rPrDefault>"
      "<w:pPrDefault><w:pPr>"
      "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
      "</w:pPr></w:pPrDefault>"
      "</w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
      "<w:name w:val=\"Normal\"/><w:qFormat/>"
      "<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
      "w:lineRule=\"auto\"/></w:pPr>"
      "<w:rPr>" OW_BODY_RUN
      "</w:rPr>"
      "</w:style>"
      "</w:styles>\n";
}

std::string_view Settings() {
  // Default tab stops stand 144 twips apart, a tenth of an inch, which is one character of the
  // 12-point body font.
  return OW_XML_DECLARATION
      "<w:settings " OW_WORDML_NAMESPACE
      ">"
      "<w:defaultTabStop w:val=\"144\"/>"
      "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
      "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
      "</w:settings>\n";
}

std::string_view FontTable() {
  return OW_XML_DECLARATION "<w:fonts " OW_WORDML_NAMESPACE
                            ">" OW_FONT_ENTRY(OW_BODY_FONT, OW_OTHER_FONT)
                                OW_FONT_ENTRY(OW_OTHER_FONT, OW_BODY_FONT) "</w:fonts>\n";
}

// Text from the code pages needs only the faces for ASCII and the rest of
// the Latin range; the defaults name all four.
std::string_view OtherFontProperty() {
  return "<w:rFonts w:ascii=\"" OW_OTHER_FONT "\" w:hAnsi=\"" OW_OTHER_FONT "\"/>";
}

std::string DocumentRelationships(TextParts parts) {
  // Targets are relative to the folder of word/document.xml, so "styles.xml" means
  // word/styles.xml.
  std::string xml = OW_XML_DECLARATION
      "<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" OW_RELATIONSHIP_TYPE
      "styles\" Target=\"styles.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"" OW_RELATIONSHIP_TYPE
      "settings\" Target=\"settings.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"" OW_RELATIONSHIP_TYPE
      "fontTable\" Target=\"fontTable.xml\"/>";
  // Written only for a part that was begun: a relationship to a part the package lacks makes the
  // file invalid.
  if (parts.header) {
    xml += "<Relationship Id=\"";
    xml += kHeaderId;
    xml += "\" Type=\"" OW_RELATIONSHIP_TYPE "header\" Target=\"header1.xml\"/>";
  }
  if (parts.footer) {
    xml += "<Relationship Id=\"";
    xml += kFooterId;
    xml += "\" Type=\"" OW_RELATIONSHIP_TYPE "footer\" Target=\"footer1.xml\"/>";
  }
  xml += "</Relationships>\n";
  return xml;
}

std::string ContentTypes(TextParts parts) {
  // The default for "xml" is plain XML, so each WordprocessingML part needs an override with its
  // own type. Part names here are absolute, with a leading slash, unlike relationship targets.
  std::string xml = OW_XML_DECLARATION
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" ContentType=\"" OW_CONTENT_TYPE
      "document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" ContentType=\"" OW_CONTENT_TYPE
      "styles+xml\"/>"
      "<Override PartName=\"/word/settings.xml\" ContentType=\"" OW_CONTENT_TYPE
      "settings+xml\"/>"
      "<Override PartName=\"/word/fontTable.xml\" ContentType=\"" OW_CONTENT_TYPE
      "fontTable+xml\"/>";
  if (parts.header) {
    xml += "<Override PartName=\"/word/header1.xml\" ContentType=\"" OW_CONTENT_TYPE
           "header+xml\"/>";
  }
  if (parts.footer) {
    xml += "<Override PartName=\"/word/footer1.xml\" ContentType=\"" OW_CONTENT_TYPE
           "footer+xml\"/>";
  }
  xml += "</Types>\n";
  return xml;
}

std::string_view HeaderStart() {
  return OW_XML_DECLARATION "<w:hdr " OW_WORDML_NAMESPACE ">\n";
}
std::string_view HeaderEnd() { return "</w:hdr>\n"; }
std::string_view FooterStart() {
  return OW_XML_DECLARATION "<w:ftr " OW_WORDML_NAMESPACE ">\n";
}
std::string_view FooterEnd() { return "</w:ftr>\n"; }

std::string_view DocumentStart() {
  // Binds the r prefix as well, which the header and footer roots do not: DocumentEnd uses r:id
  // within this element.
  return OW_XML_DECLARATION "<w:document " OW_WORDML_NAMESPACE
                            " " OW_RELATIONSHIPS_NAMESPACE "><w:body>\n";
}

// The header and footer stand half an inch from the page's edge.
std::string DocumentEnd(TextParts parts, const PageLayout& page) {
  // The section properties must be the last child of w:body, so this text goes after the last
  // paragraph.
  std::string xml = "<w:sectPr>";
  // The schema wants the header and footer references ahead of the page size and margins.
  if (parts.header) {
    xml += "<w:headerReference w:type=\"default\" r:id=\"";
    xml += kHeaderId;
    xml += "\"/>";
  }
  if (parts.footer) {
    xml += "<w:footerReference w:type=\"default\" r:id=\"";
    xml += kFooterId;
    xml += "\"/>";
  }
  // Page values are written unconverted, so PageLayout must hold twips: 8.5 inches is 12240.
  xml += "<w:pgSz w:w=\"" + std::to_string(page.width) + "\" w:h=\"" +
         std::to_string(page.height) + "\"/>";
  xml += "<w:pgMar w:top=\"" + std::to_string(page.margin_top) + "\" w:right=\"" +
         std::to_string(page.margin_right) + "\" w:bottom=\"" +
         std::to_string(page.margin_bottom) + "\" w:left=\"" +
         std::to_string(page.margin_left) +
         "\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>";
  // Closes the w:body and w:document elements that DocumentStart opened.
  xml += "</w:sectPr></w:body></w:document>\n";
  return xml;
}

}  // namespace owrender::docx
