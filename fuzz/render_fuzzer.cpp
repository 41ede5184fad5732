// Fuzzes the renderers as owconvert drives them: the host kit decodes a
// document with the module into a renderer, and the same document is then
// rendered again from one of its checkpoints into a fresh instance.
//
// Input: byte 0 picks the format (bits 0-1, and 6 above them), the
// encoding (bits 2-3), header and footer (bit 4), an HTML fragment (bit 5)
// and the A4 page (bit 7); byte 1 stops at every N-th break (0: never);
// byte 2 is the read buffer in KB (0: the module's default); byte 3 the
// checkpoint to render from again. The rest is the document. Stops must not
// change what an output written from the document model holds. A trace must
// read back as the very calls the renderer was given; Markdown must read,
// through cmark-gfm, as the text output's text and no markup it did not
// mean (markdown_check.h); JSON must be one JSON document (json_check.h),
// however the decoding ended; flat ODF must be well-formed XML, an ODF package
// valid (odf_checks.h), and a DOCX package a sound ZIP file of well-formed
// XML parts, each with its content type (docx_check.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "docx_check.h"
#include "json_check.h"
#include "markdown_check.h"
#include "odf_checks.h"
#include "owevents/trace.h"
#include "owhost/host_kit.h"
#include "owhost/routine_sink.h"
#include "owrender/renderer.h"

namespace {

constexpr size_t kScriptSize = 4;
constexpr owrender::Format kFormats[] = {
    owrender::Format::kText,  owrender::Format::kHtml,     owrender::Format::kJson,
    owrender::Format::kTrace, owrender::Format::kMarkdown, owrender::Format::kOdt,
    owrender::Format::kFodt,  owrender::Format::kDocx};

std::optional<owhost::Module> module;

// Hands every call on to a sink and keeps it, with the sink's answer.
class Tee final : public owhost::RoutineSink<> {
 public:
  explicit Tee(owhost::EventSink& sink) : sink_(sink) {}

  uint16_t OnRoutine(OwRoutineId id,
                     const owhost::RoutineWords& words) noexcept override {
    const uint16_t answer = owhost::DeliverWords(sink_, id, words);
    owevents::Event& call = calls.emplace_back();
    call.id = id;
    call.args = words;
    if (id == OW_EMIT_BREAK) call.answer = answer;
    return answer;
  }

  std::vector<owevents::Event> calls;

 private:
  owhost::EventSink& sink_;
};

[[noreturn]] void Fail(const char* what, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n", what, problem.c_str());
  std::abort();
}

// What the renderer writes of the document `decode` decodes.
std::string Output(const owrender::RenderOptions& options, owrender::Format format,
                   const std::function<void(owhost::EventSink&)>& decode) {
  std::ostringstream out;
  const std::unique_ptr<owrender::Renderer> renderer = MakeRenderer(format, options, out);
  decode(renderer->sink());
  renderer->Finish();
  return out.str();
}

// The properties each output must have.
void Check(const owrender::RenderOptions& options, owrender::Format format,
           const std::function<void(owhost::EventSink&)>& decode) {
  const std::string output = Output(options, format, decode);
  std::string problem;
  const char* what = "";
  switch (format) {
    case owrender::Format::kMarkdown:
      what = "Markdown";
      problem = owfuzz::MarkdownProblem(output,
                                        Output(options, owrender::Format::kText, decode));
      break;
    case owrender::Format::kJson:
      what = "JSON";
      problem = owfuzz::JsonProblem(output);
      break;
    case owrender::Format::kFodt:
      what = "flat ODF";
      problem = owfuzz::XmlProblem(output);
      break;
    case owrender::Format::kOdt:
      what = "ODF package";
      problem = owfuzz::PackageProblem(output);
      break;
    case owrender::Format::kDocx:
      what = "DOCX package";
      problem = owfuzz::DocxPackageFault(output);
      break;
    default:
      break;
  }
  if (!problem.empty()) Fail(what, problem);
}

// The formats written from the document model, which reads a decode
// stopped at line ends as one uninterrupted run, byte for byte.
bool ReadsStopsThrough(owrender::Format format) {
  return format == owrender::Format::kText || format == owrender::Format::kHtml ||
         format == owrender::Format::kJson || format == owrender::Format::kMarkdown;
}

void Render(const owrender::RenderOptions& options, owrender::Format format,
            const std::function<void(owhost::EventSink&)>& decode) {
  if (format != owrender::Format::kTrace) {
    Check(options, format, decode);
    return;
  }
  std::ostringstream out;
  const std::unique_ptr<owrender::Renderer> renderer = MakeRenderer(format, options, out);
  Tee tee(renderer->sink());
  decode(tee);
  renderer->Finish();
  if (owevents::ParseTrace(out.str()) != tee.calls)
    Fail("trace", "it does not read back as the calls it was written from");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  module.emplace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kScriptSize) return 0;
  const owrender::Format format =
      kFormats[((data[0] & 3) | (data[0] & 0x40) >> 4) % std::size(kFormats)];
  owrender::RenderOptions options;
  options.encoding = static_cast<owcodepage::Encoding>(((data[0] >> 2) & 3) % 3);
  options.header_footer = (data[0] & 0x10) != 0;
  options.html_fragment = (data[0] & 0x20) != 0;
  options.page = (data[0] & 0x80) != 0 ? owrender::kA4Page : owrender::kLetterPage;
  owhost::ConvertOptions convert;
  convert.session.stop = owhost::StopPolicy::Every(data[1]);
  convert.session.read_buffer_kb = data[2] & 0x0F;
  const uint8_t* document = data + kScriptSize;
  const size_t document_size = size - kScriptSize;

  owhost::ConvertReport report;
  const auto decode = [&](owhost::EventSink& sink) {
    report = owhost::ConvertMemory(*module, document, document_size, sink, convert);
  };
  Render(options, format, decode);
  if (convert.session.stop.every_breaks != 0 && ReadsStopsThrough(format)) {
    owhost::ConvertOptions whole = convert;
    whole.session.stop = owhost::StopPolicy::Never();
    const std::string uninterrupted =
        Output(options, format, [&](owhost::EventSink& sink) {
          owhost::ConvertMemory(*module, document, document_size, sink, whole);
        });
    if (Output(options, format, decode) != uninterrupted)
      Fail(std::string(owrender::FormatName(format)).c_str(),
           "stopping at line ends changed the output");
  }
  if (report.checkpoints.empty()) return 0;
  const size_t k = data[3] % report.checkpoints.size();
  Render(options, format, [&](owhost::EventSink& sink) {
    owhost::MemoryIo io(document, document_size);
    owhost::RenderFromCheckpoint(*module, io.io(), report.checkpoints, k, sink, convert);
  });
  return 0;
}
