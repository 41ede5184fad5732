// One filter instance decoding one document into an EventSink.
//
// A Session owns a FilterProc and its reader (VwAllocProc, VwLocalUp), has
// the kit's trampolines installed for every output routine, and carries the
// sink in user value 1 and its own decode context in user value 2. Read()
// makes one VwStreamRead call; when the data ends early the module calls
// AbortRead (id 20), whose trampoline tells the sink (OnAbort) and leaves the
// call with longjmp back into Read().
//
// Sinks must not throw: the trampolines are noexcept, so an exception from a
// sink ends the process (std::terminate) instead of unwinding through the
// module's frames.
//
// Sessions are independent: one per thread, any number at once. A Session
// is not safe for concurrent use by several threads.
#ifndef OWHOST_SESSION_H
#define OWHOST_SESSION_H

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "owfilter/exports.h"
#include "owfilter/save_data.h"
#include "owhost/event_sink.h"

namespace owhost {

class Module;
struct DecodeContext;

// How the kit answers the module's line and paragraph ends (EmitBreak kind
// 1). The answer is a stop if the policy asks or the sink's OnBreak returns
// OW_BREAK_STOP, and none if OnBreak returns kNoStopHere. The module ignores
// a stop while a region is open; a stop put off either way is asked for
// again at the next break.
struct StopPolicy {
  uint32_t every_breaks = 0;  // 0: never stop; N: stop at every N-th break

  static StopPolicy Never() { return {0}; }
  static StopPolicy EveryBreak() { return {1}; }
  static StopPolicy Every(uint32_t n) { return {n}; }
};

struct SessionOptions {
  // Read-buffer size in kilobytes served to the module as option 112 when
  // the reader is created; 0 leaves the option as the process has it (the
  // module's default is 2). At most kMaxReadBufferKb.
  uint32_t read_buffer_kb = 0;
  StopPolicy stop;
};
inline constexpr uint32_t kMaxReadBufferKb = 1024u * 1024u;  // 1 GiB

// A point at which decoding can resume: the module's 20-byte saved state
// with ResumeOffset set to the reader's offset when it was taken.
struct Checkpoint {
  SaveData state{};

  uint32_t offset() const { return state.ResumeOffset; }
  std::array<uint8_t, OW_SAVE_DATA_SIZE> Bytes() const;  // little-endian record
  static Checkpoint FromBytes(std::span<const uint8_t, OW_SAVE_DATA_SIZE> bytes);
  friend bool operator==(const Checkpoint& a, const Checkpoint& b);
};

enum class ReadStatus {
  kComplete,    // the module reported the end of the document (break kind 2)
  kStopped,     // a stop at a line or paragraph end; Read() again to go on
  kEndedEarly,  // the data ended before the end of the document (AbortRead)
};
const char* ReadStatusName(ReadStatus status);

struct ReadResult {
  ReadStatus status = ReadStatus::kEndedEarly;
  uint32_t offset = 0;  // VwStreamTell after the call
  uint32_t error = 0;   // AbortRead's code (OW_ERR_END_OF_DATA) when ended early
};

class Session {
 public:
  // Creates the instance and its reader over `io`, which must outlive the
  // Session. Throws std::runtime_error when the module refuses either, and
  // std::invalid_argument for an out-of-range read_buffer_kb.
  Session(const Module& module, HostIo* io, const SessionOptions& options = {});
  ~Session();  // VwLocalDown, VwFreeProc
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The sink that receives the module's output; null discards it.
  void SetSink(EventSink* sink);
  void SetStopPolicy(StopPolicy policy);

  // VwStreamOpen: 0, or OW_ERR_END_OF_DATA when the initial ruler was cut off.
  uint16_t Open(void* file_info = nullptr);
  // VwStreamSection: announces the section kind to the sink.
  void DeclareSection();
  // One VwStreamRead call.
  ReadResult Read();
  // VwGetData with ResumeOffset = VwStreamTell.
  Checkpoint Save() const;
  // VwSetData and VwStreamSeek: the next Read() decodes from the checkpoint.
  // 0, or OW_ERR_END_OF_DATA when the ruler in force was cut off.
  uint16_t Restore(const Checkpoint& checkpoint);
  uint32_t Tell() const;

  bool complete() const;  // the end of the document has been reported

 private:
  const Module& module_;
  FilterProc* proc_ = nullptr;
  BufferedStream* stream_ = nullptr;
  std::unique_ptr<DecodeContext> context_;
};

}  // namespace owhost

#endif  // OWHOST_SESSION_H
