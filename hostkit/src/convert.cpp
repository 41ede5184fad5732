// Whole-document conversion and rendering from a checkpoint.
#include "owhost/convert.h"

#include <stdexcept>
#include <string>

#include "owhost/io_objects.h"

namespace owhost {
namespace {

// Calls VwStreamRead until the document is complete or the data ends,
// keeping a checkpoint at every stop. Each call consumes at least the break
// that stopped it, so the loop ends.
void DecodeToEnd(Session& session, const ConvertOptions& options, ConvertReport& report) {
  for (;;) {
    const ReadResult result = session.Read();
    ++report.read_calls;
    // Overwritten after each call, so the report ends with the offset of the last one.
    report.end_offset = result.offset;
    if (result.status != ReadStatus::kStopped) {
      report.status = result.status;
      report.error = result.error;
      return;
    }
    // Checkpoint k belongs to stop k, counted from 0. A document that stops three times and then
    // completes gives three checkpoints and four read calls.
    if (options.keep_checkpoints) report.checkpoints.push_back(session.Save());
  }
}

}  // namespace

// Runs one document through a fresh Session, which is destroyed before io can go away in the
// callers below. The sink is set first because DeclareSection announces the section to it.
ConvertReport Convert(const Module& module, HostIo* io, EventSink& sink,
                      const ConvertOptions& options) {
  ConvertReport report;
  Session session(module, io, options.session);
  session.SetSink(&sink);
  // A nonzero result is recorded, not acted on: decoding still runs, and the caller finds both
  // outcomes in the report.
  report.open_result = session.Open();
  if (options.declare_section) session.DeclareSection();
  DecodeToEnd(session, options, report);
  return report;
}

ConvertReport ConvertFile(const Module& module, const std::string& path, EventSink& sink,
                          const ConvertOptions& options) {
  // The file object must outlive the Session, which lives only inside Convert.
  FileIo file(path);
  return Convert(module, file.io(), sink, options);
}

ConvertReport ConvertMemory(const Module& module, const void* data, size_t size,
                            EventSink& sink, const ConvertOptions& options) {
  MemoryIo memory(data, size);
  return Convert(module, memory.io(), sink, options);
}

// Restore takes the place of Open here, and its result is reported as open_result. The io must
// present the same document the checkpoint was taken from, as decoding resumes at its saved
// offset.
ConvertReport RenderFromCheckpoint(const Module& module, HostIo* io,
                                   const Checkpoint& checkpoint, EventSink& sink,
                                   const ConvertOptions& options) {
  ConvertReport report;
  Session session(module, io, options.session);
  session.SetSink(&sink);
  if (options.declare_section) session.DeclareSection();
  report.open_result = session.Restore(checkpoint);
  DecodeToEnd(session, options, report);
  return report;
}

ConvertReport RenderFromCheckpoint(const Module& module, HostIo* io,
                                   std::span<const Checkpoint> checkpoints, size_t k,
                                   EventSink& sink, const ConvertOptions& options) {
  // With three checkpoints k may be 0 to 2. Index 0 is the first stop, not the start of the
  // document.
  if (k >= checkpoints.size()) {
    throw std::out_of_range("checkpoint " + std::to_string(k) + " does not exist (" +
                            std::to_string(checkpoints.size()) + " saved)");
  }
  return RenderFromCheckpoint(module, io, checkpoints[k], sink, options);
}

}  // namespace owhost
