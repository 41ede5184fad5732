// The parts of a DOCX package other than the text: content types,
// relationships, styles, settings and fonts, and the start and end of the
// text parts. The member names and the order the renderer writes them in
// are here too, so that the relationships and content types list exactly
// the parts the package holds.
//
// The body font is a monospace 12-point face of ten characters to the inch,
// so that tab columns line up as they did: Courier New, with Liberation
// Mono (the same metrics) as its stated substitute. Text in any font other
// than the document's first is set in Liberation Mono, named apart so that
// it can be found and replaced, with the same metrics so that its columns
// still line up. Tabs with no stop beyond them move on one column: the
// default tab stop is one column wide.
#ifndef OWRENDER_DOCX_PACKAGE_PARTS_H
#define OWRENDER_DOCX_PACKAGE_PARTS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "owrender/page_layout.h"

namespace owrender::docx {

inline constexpr std::string_view kRootRelationshipsName = "_rels/.rels";
inline constexpr std::string_view kStylesName = "word/styles.xml";
inline constexpr std::string_view kSettingsName = "word/settings.xml";
inline constexpr std::string_view kFontTableName = "word/fontTable.xml";
inline constexpr std::string_view kHeaderName = "word/header1.xml";
inline constexpr std::string_view kFooterName = "word/footer1.xml";
inline constexpr std::string_view kDocumentName = "word/document.xml";
inline constexpr std::string_view kDocumentRelationshipsName =
    "word/_rels/document.xml.rels";
inline constexpr std::string_view kContentTypesName = "[Content_Types].xml";

// The body text's size in half-points, as the defaults give it: 12 point.
inline constexpr uint32_t kBodyHalfPoints = 24;

// Which of the optional parts the package holds.
struct TextParts {
  bool header = false;
  bool footer = false;
};

std::string_view RootRelationships();
std::string_view Styles();
std::string_view Settings();
std::string_view FontTable();
// The run property that sets text in the other font.
std::string_view OtherFontProperty();
std::string DocumentRelationships(TextParts parts);
std::string ContentTypes(TextParts parts);

// The text parts' openings and closings around their paragraphs.
std::string_view HeaderStart();
std::string_view HeaderEnd();
std::string_view FooterStart();
std::string_view FooterEnd();
std::string_view DocumentStart();
// The body's end: the section, with its page, margins, header and footer.
std::string DocumentEnd(TextParts parts, const PageLayout& page);

}  // namespace owrender::docx

#endif  // OWRENDER_DOCX_PACKAGE_PARTS_H
