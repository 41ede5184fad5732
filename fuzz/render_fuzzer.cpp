// Fuzzes the renderers as owconvert drives them: the host kit decodes a
// document with the module into a renderer, and the same document is then
// rendered again from one of its checkpoints into a fresh instance.
//
// Input: byte 0 picks the format (bits 0-1), the encoding (bits 2-3), header
// and footer (bit 4) and an HTML fragment (bit 5); byte 1 stops at every
// N-th break (0: never); byte 2 is the read buffer in KB (0: the module's
// default); byte 3 the checkpoint to render from again. The rest is the
// document.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "owhost/host_kit.h"
#include "owrender/renderer.h"

namespace {

constexpr size_t kScriptSize = 4;

std::optional<owhost::Module> module;

void Render(const owrender::RenderOptions &options, owrender::Format format,
            const std::function<void(owhost::EventSink &)> &decode) {
  std::ostringstream out;
  const std::unique_ptr<owrender::Renderer> renderer = MakeRenderer(format, options, out);
  decode(renderer->sink());
  renderer->Finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  module.emplace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < kScriptSize) return 0;
  const auto format = static_cast<owrender::Format>(data[0] & 3);
  owrender::RenderOptions options;
  options.encoding = static_cast<owcodepage::Encoding>(((data[0] >> 2) & 3) % 3);
  options.header_footer = (data[0] & 0x10) != 0;
  options.html_fragment = (data[0] & 0x20) != 0;
  owhost::ConvertOptions convert;
  convert.session.stop = owhost::StopPolicy::Every(data[1]);
  convert.session.read_buffer_kb = data[2] & 0x0F;
  const uint8_t *document = data + kScriptSize;
  const size_t document_size = size - kScriptSize;

  owhost::ConvertReport report;
  Render(options, format, [&](owhost::EventSink &sink) {
    report = owhost::ConvertMemory(*module, document, document_size, sink, convert);
  });
  if (report.checkpoints.empty()) return 0;
  const size_t k = data[3] % report.checkpoints.size();
  Render(options, format, [&](owhost::EventSink &sink) {
    owhost::MemoryIo io(document, document_size);
    owhost::RenderFromCheckpoint(*module, io.io(), report.checkpoints, k, sink, convert);
  });
  return 0;
}
