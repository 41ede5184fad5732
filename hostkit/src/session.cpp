// One filter instance: creation, routines, one VwStreamRead at a time,
// checkpoints.
#include "owhost/session.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "decode_context.h"
#include "owhost/module.h"
#include "read_buffer_option.h"

namespace owhost {
namespace {

// Bytes and FromBytes copy the struct raw, so a size other than 20 would make them cut the record
// short or run past it.
static_assert(sizeof(SaveData) == OW_SAVE_DATA_SIZE);
static_assert(std::endian::native == std::endian::little,
              "SaveData is copied byte for byte as a little-endian record");

// Stands in when no sink is given. The trampolines dereference user value 1 without a null test,
// so there must be an object behind it; one static instance serves every session.
EventSink& DiscardingSink() {
  static EventSink sink;
  return sink;
}

}  // namespace

const char* ReadStatusName(ReadStatus status) {
  switch (status) {
    case ReadStatus::kComplete:
      return "complete";
    case ReadStatus::kStopped:
      return "stopped";
    case ReadStatus::kEndedEarly:
      return "ended early";
  }
  return "?";
}

std::array<uint8_t, OW_SAVE_DATA_SIZE> Checkpoint::Bytes() const {
  std::array<uint8_t, OW_SAVE_DATA_SIZE> bytes{};
  std::memcpy(bytes.data(), &state, bytes.size());
  return bytes;
}

Checkpoint Checkpoint::FromBytes(std::span<const uint8_t, OW_SAVE_DATA_SIZE> bytes) {
  Checkpoint checkpoint;
  std::memcpy(&checkpoint.state, bytes.data(), bytes.size());
  return checkpoint;
}

// Compares all 20 bytes, ResumeOffset included, so equal formatting at different offsets is not
// equal.
bool operator==(const Checkpoint& a, const Checkpoint& b) {
  return a.Bytes() == b.Bytes();
}

Session::Session(const Module& module, HostIo* io, const SessionOptions& options)
    : module_(module), context_(std::make_unique<DecodeContext>()) {
  if (options.read_buffer_kb > kMaxReadBufferKb) {
    throw std::invalid_argument(
        "read-buffer size " + std::to_string(options.read_buffer_kb) +
        " KB is above the limit of " + std::to_string(kMaxReadBufferKb) + " KB");
  }
  const EntryPoints& entry = module_.entry();
  proc_ = entry.alloc_proc();
  if (proc_ == nullptr)
    throw std::runtime_error("filter module could not create an instance");
  try {
    // The option is looked up during local_up, so the call has to happen inside the callback,
    // while the value is in force.
    WithReadBufferOption(module_, options.read_buffer_kb,
                         [&] { entry.local_up(io, &stream_, proc_); });
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the instance is freed here.
    entry.free_proc(proc_);
    throw;
  }
  // local_up returns nothing; a null handle is the only sign of failure.
  if (stream_ == nullptr) {
    entry.free_proc(proc_);
    throw std::runtime_error("filter module could not create a reader (out of memory)");
  }
  // This installs all routines except the four a sink may take itself. SetSink adds those and the
  // user values, so both must run before the first Read.
  InstallTrampolines(entry.set_so_rtn, proc_);
  SetSink(nullptr);
  SetStopPolicy(options.stop);
}

Session::~Session() {
  HostIo* io = nullptr;
  // The reader goes before its instance. The I/O object handed back is dropped, not freed, as it
  // belongs to the caller.
  module_.entry().local_down(stream_, &io);
  module_.entry().free_proc(proc_);
}

// The user values and the four direct routines change together; otherwise a routine of the
// previous sink could be called with the new sink's pointer.
void Session::SetSink(EventSink* sink) {
  EventSink* target = sink ? sink : &DiscardingSink();
  context_->sink = target;
  module_.entry().set_user(reinterpret_cast<uintptr_t>(target),
                           reinterpret_cast<uintptr_t>(context_.get()), proc_);
  InstallSinkRoutines(module_.entry().set_so_rtn, proc_, *target);
}

// With every_breaks = 3, line breaks one and two go on and the third answers stop. Zero turns the
// counting off, leaving stops to the sink.
void Session::SetStopPolicy(StopPolicy policy) {
  context_->stop_every = policy.every_breaks;
  context_->breaks_since_stop = 0;
}

uint16_t Session::Open(void* file_info) {
  context_->ever_complete = false;
  return module_.entry().stream_open(stream_, 0, 0, file_info, proc_);
}

void Session::DeclareSection() { module_.entry().stream_section(stream_, proc_); }

ReadResult Session::Read() {
  DecodeContext& context = *context_;
  // Only the per-call flags are cleared. breaks_since_stop carries over, so a count can span
  // several reads.
  context.stop_asked = false;
  context.end_seen = false;
  context.abort_error = 0;

  uint16_t returned = 0;
  BeginAnnouncements(context);
  const bool returned_normally = CallStreamRead(module_.entry().stream_read, stream_,
                                                proc_, context_.get(), &returned);
  // Repeated here because a read may end before the font routine, which normally closes the
  // announcements, is reached.
  EndAnnouncements(context);

  ReadResult result;
  result.offset = Tell();
  // An abort outranks the flags, since they may have been set before it. The document's end
  // outranks a stop asked for in the same call.
  if (!returned_normally) {
    result.status = ReadStatus::kEndedEarly;
    result.error = context.abort_error;
  } else if (context.end_seen) {
    result.status = ReadStatus::kComplete;
  } else if (context.stop_asked) {
    result.status = ReadStatus::kStopped;
    context.breaks_since_stop = 0;
  } else {
    // The module gave up without AbortRead reaching us; treat it as the end
    // of the data so that callers never loop on it.
    result.status = ReadStatus::kEndedEarly;
    result.error = returned != 0 ? returned : OW_ERR_END_OF_DATA;
  }
  return result;
}

Checkpoint Session::Save() const {
  Checkpoint checkpoint;
  module_.entry().get_data(&checkpoint.state, proc_);
  // The saved position is the reader's, which the host has to fill in itself.
  checkpoint.state.ResumeOffset = Tell();
  return checkpoint;
}

uint16_t Session::Restore(const Checkpoint& checkpoint) {
  context_->ever_complete = false;
  context_->breaks_since_stop = 0;
  // set_data must come first: stream_seek moves the reader to the ResumeOffset it loads.
  module_.entry().set_data(&checkpoint.state, proc_);
  return module_.entry().stream_seek(stream_, proc_);
}

uint32_t Session::Tell() const {
  uint32_t offset = 0;
  module_.entry().stream_tell(stream_, &offset);
  return offset;
}

// Stays true across later reads until Open or Restore clears it.
bool Session::complete() const { return context_->ever_complete; }

}  // namespace owhost
