// The document model the JSON output is written from. Its paragraph format,
// run style and inline kinds are also what the streaming text and HTML
// renderers write each paragraph from.
//
// Lengths are in twips (1/1440 inch), as the module reports them.
#ifndef OWRENDER_DOCUMENT_H
#define OWRENDER_DOCUMENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "owrender/attributes.h"

namespace owrender {

enum class Alignment { kLeft, kCentre };

struct RunStyle {
  AttributeSet attributes = 0;
  uint32_t font = 0;         // font index
  uint32_t char_height = 0;  // as reported, in half-points
  bool operator==(const RunStyle&) const = default;
};

struct Inline {
  enum class Kind {
    kText,       // text in style
    kTab,        // move to the next tab stop
    kLineBreak,  // soft line end inside the paragraph
  };
  Kind kind = Kind::kText;
  std::string text;  // UTF-8, only for kText
  RunStyle style;    // only for kText
};

// Settings that belong to a paragraph as a whole. A paragraph takes the
// values in force at its end; its indent is the last non-zero indent reported
// at one of its line ends or at its end (the module reports the indent just
// before a break and withdraws it after).
struct ParagraphFormat {
  Alignment alignment = Alignment::kLeft;
  uint32_t indent = 0;              // of the lines after a line end
  uint32_t line_spacing = 240;      // distance between lines
  std::vector<uint32_t> tab_stops;  // positions, as reported
  bool operator==(const ParagraphFormat&) const = default;
};

struct Paragraph {
  ParagraphFormat format;
  std::vector<Inline> content;
};

using Region = std::vector<Paragraph>;

struct Document {
  Region header;                     // text before the module's first BeginRegion
  Region footer;                     // text inside the region
  Region body;                       // text after EndRegion
  uint32_t initial_font = 0;         // first font reported
  uint32_t initial_char_height = 0;  // first character height reported
  bool complete = false;             // the end of the document was reported
};

}  // namespace owrender

#endif  // OWRENDER_DOCUMENT_H
