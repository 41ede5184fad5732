#include "decoding.h"

#include <algorithm>
#include <stdexcept>

#include "loaded_module.h"

namespace owreader {
namespace {

// One read() per 64 KB of a file, as owconvert reads.
constexpr uint32_t kReadBufferKb = 64;

// The kit reports a module that makes no instance or no reader as a
// runtime_error; to Python it is the module failing.
std::unique_ptr<owhost::Session> MakeSession(const owhost::Module& module, HostIo* io,
                                             owhost::StopPolicy stop) {
  try {
    return std::make_unique<owhost::Session>(
        module, io,
        owhost::SessionOptions{.read_buffer_kb = kReadBufferKb, .stop = stop});
  } catch (const std::runtime_error& error) {
    throw owhost::ModuleError(error.what());
  }
}

}  // namespace

Decode::Decode(const Source& source, const DecodeOptions& options,
               owhost::EventSink& sink, owhost::StopPolicy stop)
    : source_(source),
      module_(CurrentModule()),
      reader_(source),
      session_(MakeSession(*module_, reader_.io(), stop)) {
  session_->SetSink(&sink);
  if (options.resume) {
    session_->DeclareSection();
    session_->Restore(options.resume->checkpoint);
  } else {
    session_->Open();
    session_->DeclareSection();
  }
}

Decode::~Decode() = default;

bool Decode::Step() {
  if (ended_) return false;
  const owhost::ReadResult result = session_->Read();
  if (result.status == owhost::ReadStatus::kStopped) return true;
  ended_ = true;
  outcome_.complete = result.status == owhost::ReadStatus::kComplete;
  // The reader's offset may lie past the end of a short document (it goes
  // on to where a block would start); past 4 GiB the module's offsets wrap
  // and the size says nothing about them.
  outcome_.end_offset = source_.size() > UINT32_MAX
                            ? result.offset
                            : std::min<uint64_t>(result.offset, source_.size());
  return false;
}

void RestoreUnannouncedState(owhost::EventSink& model, const DecodeOptions& options) {
  if (options.resume) {
    owmodel::RestoreResumeState(model, options.resume->state, options.resume->checkpoint);
  }
}

Outcome DecodeAll(const Source& source, const DecodeOptions& options,
                  owhost::EventSink& sink) {
  Decode decode(source, options, sink);
  decode.Run();
  return decode.outcome();
}

}  // namespace owreader
