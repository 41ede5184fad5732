// Renderers: event sinks that turn what the module reports for one document
// into text, HTML, JSON or a call trace on an output stream.
#ifndef OWRENDER_RENDERER_H
#define OWRENDER_RENDERER_H

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "owhost/event_sink.h"
#include "owcodepage/code_page.h"
#include "owrender/export.h"

namespace owrender {

enum class Format { kText, kHtml, kJson, kTrace };

// "text", "html", "json" or "trace".
OWRENDER_API std::optional<Format> ParseFormat(std::string_view name);
OWRENDER_API std::string_view FormatName(Format format);
// File name extension of the output, with its dot.
OWRENDER_API std::string_view FormatExtension(Format format);

struct RenderOptions {
  owcodepage::Encoding encoding = owcodepage::Encoding::kCp437;  // of the document's bytes
  bool header_footer = true;             // write the header and footer blocks
  bool html_fragment = false;            // HTML: the document element only
  std::string title = "Document";        // HTML: page title
};

class Renderer : public owhost::EventSink {
 public:
  // Writes everything not yet written. Called once, after decoding ended,
  // whether the document was complete or cut short.
  virtual void Finish() = 0;
};

// The renderer writes to `out`, which must outlive it.
OWRENDER_API std::unique_ptr<Renderer> MakeRenderer(Format format,
                                                    const RenderOptions& options,
                                                    std::ostream& out);

}  // namespace owrender

#endif  // OWRENDER_RENDERER_H
