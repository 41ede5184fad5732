// Ready-made HostIo objects: over a file, over a memory buffer, a tracing
// wrapper and a fault-injecting wrapper. Tests, fuzzers, benchmarks and
// tools share them.
//
// Each object embeds its HostIo table as its first member and hands it out
// through io(); the module passes that pointer back to every call, and the
// object finds itself from it. Objects are not copyable or movable (the
// module holds the address) and serve one document at a time. All methods
// the module calls are noexcept and return 0 for success, -1 for failure.
#ifndef OWHOST_IO_OBJECTS_H
#define OWHOST_IO_OBJECTS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "owfilter/host_io.h"

namespace owhost {

// Reads a file through a POSIX descriptor: 64-bit Seek64 with lseek,
// read() straight into the module's buffer (the file is never held in
// memory). Tell64 answers from the position the object keeps itself (taken
// from the descriptor when the object is made, then moved by its own reads
// and seeks), so nothing else may move the descriptor meanwhile. Read loops over short reads until the request is met or the file
// ends. GetInfo answers query 24 with 0, so the module positions in 64 bits.
class FileIo {
 public:
  // Opens `path` read-only. Throws std::system_error naming the path.
  explicit FileIo(const std::string& path);
  // Uses an open descriptor; closes it at destruction only if `owns`.
  FileIo(int fd, bool owns);
  ~FileIo();
  FileIo(const FileIo&) = delete;
  FileIo& operator=(const FileIo&) = delete;

  HostIo* io() { return &base_; }
  int fd() const { return fd_; }

 private:
  friend struct FileIoCalls;
  HostIo base_;  // must stay first: the module hands this address back
  int fd_;
  bool owns_;
  int64_t position_;  // the descriptor's offset; negative where it has none
};

// Reads a caller's buffer, which must outlive the object. Positions may lie
// past the end (reads there deliver 0 bytes); negative ones are refused.
class MemoryIo {
 public:
  MemoryIo(const void* data, size_t size);
  MemoryIo(const MemoryIo&) = delete;
  MemoryIo& operator=(const MemoryIo&) = delete;

  HostIo* io() { return &base_; }
  int64_t position() const { return pos_; }

 private:
  friend struct MemoryIoCalls;
  HostIo base_;  // must stay first
  const uint8_t* data_;
  size_t size_;
  int64_t pos_ = 0;
};

// Forwards every call to an inner object and writes one line per call, with
// its arguments and result, to `out`, e.g.
//   io: Read(size=2048) -> 0 count=1536
//   io: Seek64(whence=0, offset=512) -> 0
// Slots the inner object leaves null (Seek64, Tell64) stay null here.
class TraceIo {
 public:
  TraceIo(HostIo* inner, std::FILE* out, std::string label = "io");
  TraceIo(const TraceIo&) = delete;
  TraceIo& operator=(const TraceIo&) = delete;

  HostIo* io() { return &base_; }

 private:
  friend struct TraceIoCalls;
  HostIo base_;  // must stay first
  HostIo* inner_;
  std::FILE* out_;
  std::string label_;
};

// Which HostIo method a fault or a count refers to.
enum class IoCall { kRead, kSeek, kTell, kGetInfo, kSeek64, kTell64 };
inline constexpr int kIoCallKinds = 6;
const char* IoCallName(IoCall call);

// Forwards to an inner object, counts calls per kind and makes chosen calls
// fail (result -1; a failing Read stores a count of 0, a failing Tell leaves
// the position unwritten). Failing by countdown, as with malloc tests: arm
// the k-th call of a kind, run, and raise k until a run injects nothing.
class FaultIo {
 public:
  enum class Persistence {
    kTransient,   // only the k-th call fails
    kPersistent,  // the k-th call and every later one of that kind fail
  };

  explicit FaultIo(HostIo* inner);
  FaultIo(const FaultIo&) = delete;
  FaultIo& operator=(const FaultIo&) = delete;

  HostIo* io() { return &base_; }

  // Fails the k-th call (counting from 1) of `call`; k = 0 disarms it.
  // Counting starts from the calls made so far, not from the arming.
  void FailAt(IoCall call, uint64_t k, Persistence persistence = Persistence::kTransient);
  void Disarm();

  uint64_t calls(IoCall call) const { return calls_[static_cast<int>(call)]; }
  uint64_t injected() const { return injected_; }  // failures made so far
  void ResetCounts();

 private:
  friend struct FaultIoCalls;
  bool ShouldFail(IoCall call);

  HostIo base_;  // must stay first
  HostIo* inner_;
  IoCall fail_call_ = IoCall::kRead;
  uint64_t fail_at_ = 0;
  Persistence persistence_ = Persistence::kTransient;
  uint64_t calls_[kIoCallKinds] = {};
  uint64_t injected_ = 0;
};

}  // namespace owhost

#endif  // OWHOST_IO_OBJECTS_H
