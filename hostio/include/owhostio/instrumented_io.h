// A HostIo wrapper that watches and bends every call the module makes on an
// inner object. Not copyable or movable (the module holds the address); one
// document at a time.
//
//   counts   calls per kind, failures it made
//   log      every call with its argument and result, kept (KeepLog) or
//            written as it happens, one line per call (TraceTo):
//              io: Read(size=2048) -> 0 count=1536
//              io: Seek64(whence=0, offset=512) -> 0
//   faults   by countdown, as with malloc tests: fail the k-th call of a kind
//            or of any kind, once (transient) or from then on (persistent),
//            with the result code chosen; a failing call does not reach the
//            inner object, a failing Read stores a count of 0
//   hostile  answers a host may give: another GetInfo answer, a Read count
//            other than the real one, no 64-bit calls at all
//
// Slots the inner object leaves null (Seek64, Tell64) stay null here.
#ifndef OWHOSTIO_INSTRUMENTED_IO_H
#define OWHOSTIO_INSTRUMENTED_IO_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "owfilter/host_io.h"

namespace owhostio {

// Which HostIo method a call, a count or a fault is of.
enum class IoCall { kRead, kSeek, kTell, kGetInfo, kSeek64, kTell64 };
inline constexpr int kIoCallKinds = 6;
const char* IoCallName(IoCall call);

// One call as the object saw it.
struct IoRecord {
  IoCall call;
  int64_t argument;  // Read: size; Seek and Seek64: offset; others: 0
  int32_t result;
  bool operator==(const IoRecord&) const = default;
};
// "Read 2048 -> 0", "Seek 512 -> 0", "Tell -> 0", ...; a log one per line.
std::string ToString(const IoRecord& record);
std::string ToString(const std::vector<IoRecord>& log);

class InstrumentedIo {
 public:
  enum class Persistence {
    kTransient,   // only the k-th call fails
    kPersistent,  // the k-th call and every later one fail
  };

  explicit InstrumentedIo(HostIo* inner);
  InstrumentedIo(const InstrumentedIo&) = delete;
  InstrumentedIo& operator=(const InstrumentedIo&) = delete;

  HostIo* io() { return &table_.io; }

  // Fails the k-th call (counting from 1) of `call`, or with FailAnyAt of
  // all calls together, with `result`; k = 0 fails nothing. Counting starts
  // from the calls made so far, not from the arming. One fault at a time.
  void FailAt(IoCall call, uint64_t k, Persistence persistence = Persistence::kTransient,
              int32_t result = -1);
  void FailAnyAt(uint64_t k, Persistence persistence = Persistence::kTransient,
                 int32_t result = -1);

  uint64_t calls(IoCall call) const { return calls_[static_cast<int>(call)]; }
  uint64_t calls() const;                          // of every kind
  uint64_t injected() const { return injected_; }  // failures made so far

  // Keeps every call from now on in log().
  void KeepLog() { keep_log_ = true; }
  const std::vector<IoRecord>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Writes one line per call to `out` from now on, labelled `label`.
  void TraceTo(std::FILE* out, std::string label = "io");

  // What GetInfo answers in place of the inner object, when set.
  std::optional<int32_t> get_info_answer;
  // The count a successful Read stores in place of the real one: called with
  // the size asked for and the real count. Past the real bytes, up to the
  // size, the buffer is zeroed, so what the module reads there is the same
  // on every run.
  std::function<uint32_t(uint32_t size, uint32_t real_count)> read_count;
  // Leaves out the 64-bit slots, as a host without them does.
  void RemoveSeek64() { table_.io.Seek64 = nullptr; }
  void RemoveTell64() { table_.io.Tell64 = nullptr; }

 private:
  friend struct InstrumentedIoCalls;
  struct Fault {
    std::optional<IoCall> call;  // none: calls of every kind
    uint64_t at = 0;
    Persistence persistence = Persistence::kTransient;
    int32_t result = -1;
  };

  // Counts the call; non-zero: the result it fails with.
  int32_t Decide(IoCall call);

  // The table the module calls through, and the object it belongs to.
  struct Table {
    HostIo io;
    InstrumentedIo* self;
  };

  Table table_;
  HostIo* inner_;
  Fault fault_;
  uint64_t calls_[kIoCallKinds] = {};
  uint64_t injected_ = 0;
  bool keep_log_ = false;
  std::vector<IoRecord> log_;
  std::FILE* trace_ = nullptr;
  std::string label_;
};

}  // namespace owhostio

#endif  // OWHOSTIO_INSTRUMENTED_IO_H
