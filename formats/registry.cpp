// The formats by name, and the renderer of each.
#include <array>

#include "docx/docx_renderer.h"
#include "html/html_renderer.h"
#include "json/json_renderer.h"
#include "markdown/markdown_renderer.h"
#include "odf/odf_renderer.h"
#include "owrender/renderer.h"
#include "text/text_renderer.h"
#include "trace/trace_renderer.h"

namespace owrender {
namespace {

// One row of the format table; `binary` stays false unless the row sets it.
struct FormatInfo {
  Format format;
  std::string_view name;
  std::string_view extension;
  bool binary = false;
};

// A new format needs a row here, a larger array size and a case in MakeRenderer. Too many rows for
// the size fail to compile, but too few leave rows with empty names at the end.
constexpr std::array<FormatInfo, 8> kFormats = {{
    {Format::kText, "text", ".txt"},
    {Format::kHtml, "html", ".html"},
    {Format::kJson, "json", ".json"},
    {Format::kTrace, "trace", ".trace"},
    {Format::kMarkdown, "markdown", ".md"},
    {Format::kOdt, "odt", ".odt", true},
    {Format::kFodt, "fodt", ".fodt"},
    {Format::kDocx, "docx", ".docx", true},
}};

// A format without a row gets the first one, so the reference returned is valid for whatever value
// comes in. The first row must stay the text format to agree with MakeRenderer's fallback.
const FormatInfo& InfoOf(Format format) {
  for (const FormatInfo& info : kFormats) {
    if (info.format == format) return info;
  }
  return kFormats[0];
}

}  // namespace

std::vector<Format> AllFormats() {
  std::vector<Format> formats;
  formats.reserve(kFormats.size());
  for (const FormatInfo& info : kFormats) formats.push_back(info.format);
  return formats;
}

// The match is exact, case included: "html" is found, while "HTML" and ".html" give nullopt.
std::optional<Format> ParseFormat(std::string_view name) {
  for (const FormatInfo& info : kFormats) {
    if (info.name == name) return info.format;
  }
  return std::nullopt;
}

std::string_view FormatName(Format format) { return InfoOf(format).name; }

std::string_view FormatExtension(Format format) { return InfoOf(format).extension; }

bool FormatIsBinary(Format format) { return InfoOf(format).binary; }

// OdfRenderer keeps `out` by reference, so the stream must outlive the renderer returned.
std::unique_ptr<Renderer> MakeRenderer(Format format, const RenderOptions& options,
                                       std::ostream& out) {
  switch (format) {
    case Format::kHtml:
      return std::make_unique<HtmlRenderer>(options, out);
    case Format::kJson:
      return std::make_unique<JsonRenderer>(options, out);
    case Format::kTrace:
      return std::make_unique<TraceRenderer>(out);
    case Format::kMarkdown:
      return std::make_unique<MarkdownRenderer>(options, out);
    case Format::kOdt:
      return std::make_unique<OdfRenderer>(options, out, OdfRenderer::Form::kPackage);
    case Format::kFodt:
      return std::make_unique<OdfRenderer>(options, out, OdfRenderer::Form::kFlatXml);
    case Format::kDocx:
      return std::make_unique<DocxRenderer>(options, out);
    // Text shares the return after the switch with any value outside the enumeration. Having no
    // default label lets the compiler warn when a new format has no case.
    case Format::kText:
      break;
  }
  return std::make_unique<TextRenderer>(options, out);
}

}  // namespace owrender
