// The entry points of the importer, in the shape of the Document Liberation
// Project's importers: ask isSupported whether a stream holds an
// OfficeWriter document, then parse it into a librevenge text interface.
//
//   librevenge::RVNGFileStream input("letter.ow");
//   if (libofficewriter::OWDocument::isSupported(&input)) {
//     librevenge::RVNGString text;
//     librevenge::RVNGTextTextGenerator generator(text);
//     libofficewriter::OWDocument::parse(&input, &generator);
//   }
//
// parse makes the whole sequence of calls a text interface expects:
// setDocumentMetaData, startDocument, one page span (the format has no page
// size: letter or A4, one-inch margins) with the header and footer, a
// paragraph per paragraph with its alignment, hanging indent, line height
// and tab stops, spans with the character attributes and the font, tabs,
// line breaks, text and spaces, and endDocument. The filter module
// (libowfilter.so.1) that decodes the document is loaded from beside the
// OfficeWriter host kit.
#ifndef LIBOFFICEWRITER_OWDOCUMENT_H
#define LIBOFFICEWRITER_OWDOCUMENT_H

#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>

#include "libofficewriter-api.h"

namespace libofficewriter {

class OWAPI OWDocument {
 public:
  // How sure isSupported is, from how much of a document's structure the
  // stream's start shows.
  enum Confidence {
    CONFIDENCE_NONE,       // not an OfficeWriter document
    CONFIDENCE_WEAK,       // a document, but cut short or damaged
    CONFIDENCE_EXCELLENT,  // a document
  };

  enum Result {
    RESULT_OK,
    // The data ended before the document did; what was decoded has been
    // sent, and the document closed as usual.
    RESULT_ENDED_EARLY,
    RESULT_FILE_ACCESS_ERROR,     // no stream or no interface given
    RESULT_UNSUPPORTED_FORMAT,    // not an OfficeWriter document; nothing was sent
    RESULT_UNSUPPORTED_ENCODING,  // an encoding name other than those below
    RESULT_MODULE_ERROR,          // the filter module could not be loaded
    RESULT_UNKNOWN_ERROR,         // the text interface failed (threw)
  };

  enum PageSize {
    PAGE_LETTER,  // 8.5 by 11 inches
    PAGE_A4,      // 210 by 297 mm
  };

  // Whether `input` holds an OfficeWriter document; `confidence`, when not
  // null, receives how sure the answer is. Reads at most the first 64 KiB
  // and leaves the stream at its start.
  static bool isSupported(librevenge::RVNGInputStream* input,
                          Confidence* confidence = nullptr);

  // Decodes the document on `input` into `document`. `encoding` names the
  // code page of the document's bytes: "cp437" (the default, for null),
  // "cp850" or "latin1", in any case.
  static Result parse(librevenge::RVNGInputStream* input,
                      librevenge::RVNGTextInterface* document,
                      PageSize page = PAGE_LETTER, const char* encoding = nullptr);
};

}  // namespace libofficewriter

#endif  // LIBOFFICEWRITER_OWDOCUMENT_H
