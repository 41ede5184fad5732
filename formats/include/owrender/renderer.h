// Renderers: what owconvert writes a document as. Text, HTML, JSON,
// Markdown, ODF and DOCX are generators over the document model (owmodel),
// written paragraph by paragraph; the call trace is a raw event sink.
#ifndef OWRENDER_RENDERER_H
#define OWRENDER_RENDERER_H

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "owcodepage/code_page.h"
#include "owhost/event_sink.h"
#include "owmodel/document_model.h"
#include "owrender/export.h"
#include "owrender/page_layout.h"

namespace owrender {

enum class Format { kText, kHtml, kJson, kTrace, kMarkdown, kOdt, kFodt, kDocx };

// Every format, in the registry's order.
OWRENDER_API std::vector<Format> AllFormats();
// "text", "html", "json", "trace", "markdown", "odt", "fodt" or "docx".
OWRENDER_API std::optional<Format> ParseFormat(std::string_view name);
OWRENDER_API std::string_view FormatName(Format format);
// File name extension of the output, with its dot.
OWRENDER_API std::string_view FormatExtension(Format format);
// Whether the output is binary data (a zip package) rather than text.
OWRENDER_API bool FormatIsBinary(Format format);

struct RenderOptions {
  owcodepage::Encoding encoding =
      owcodepage::Encoding::kCp437;  // of the document's bytes
  bool header_footer = true;         // write the header and footer blocks
  bool html_fragment = false;        // HTML: the document element only
  std::string title = "Document";    // HTML: page title
  PageLayout page = kLetterPage;     // ODT, DOCX: the page and its margins
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // What the kit decodes the document into.
  virtual owhost::EventSink& sink() = 0;
  // Writes everything not yet written. Called once, after decoding ended,
  // whether the document was complete or cut short.
  virtual void Finish() = 0;
  // What the document model learnt of the document; null for a renderer
  // that writes the raw events.
  virtual const owmodel::DocumentFacts* facts() const { return nullptr; }
};

// The renderer writes to `out`, which must outlive it.
OWRENDER_API std::unique_ptr<Renderer> MakeRenderer(Format format,
                                                    const RenderOptions& options,
                                                    std::ostream& out);

}  // namespace owrender

#endif  // OWRENDER_RENDERER_H
