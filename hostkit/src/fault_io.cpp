// HostIo wrapper that counts calls and fails chosen ones.
#include "io_object_support.h"
#include "owhost/io_objects.h"

namespace owhost {

// Wraps another HostIo so that a chosen call can be made to fail on demand. Each entry of the
// wrapper's table first asks ShouldFail, which counts the call and compares it with the armed
// fault, then either returns a failure or forwards to the inner object. The counts run on across
// faults until they are reset.
const char* IoCallName(IoCall call) {
  switch (call) {
    case IoCall::kRead:
      return "Read";
    case IoCall::kSeek:
      return "Seek";
    case IoCall::kTell:
      return "Tell";
    case IoCall::kGetInfo:
      return "GetInfo";
    case IoCall::kSeek64:
      return "Seek64";
    case IoCall::kTell64:
      return "Tell64";
  }
  return "?";
}

struct FaultIoCalls {
  static constexpr int32_t kFailure = -1;

  static FaultIo* Self(HostIo* io) { return SelfFromIo<FaultIo>(io); }
  // The inner object is also passed as the first argument of its own calls, so that it finds its
  // own state and not the wrapper's.
  static HostIo* Inner(HostIo* io) { return Self(io)->inner_; }

  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) noexcept {
    if (Self(io)->ShouldFail(IoCall::kRead)) {
      *count = 0;
      return kFailure;
    }
    return Inner(io)->Read(Inner(io), buf, size, count);
  }

  static int32_t Seek(HostIo* io, uint16_t whence, uint32_t offset) noexcept {
    if (Self(io)->ShouldFail(IoCall::kSeek)) return kFailure;
    return Inner(io)->Seek(Inner(io), whence, offset);
  }

  static int32_t Tell(HostIo* io, uint32_t* pos) noexcept {
    if (Self(io)->ShouldFail(IoCall::kTell)) return kFailure;
    return Inner(io)->Tell(Inner(io), pos);
  }

  static int32_t GetInfo(HostIo* io, uint32_t query, void* info) noexcept {
    if (Self(io)->ShouldFail(IoCall::kGetInfo)) return kFailure;
    return Inner(io)->GetInfo(Inner(io), query, info);
  }

  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) noexcept {
    if (Self(io)->ShouldFail(IoCall::kSeek64)) return kFailure;
    return Inner(io)->Seek64(Inner(io), whence, offset);
  }

  static int32_t Tell64(HostIo* io, int64_t* pos) noexcept {
    if (Self(io)->ShouldFail(IoCall::kTell64)) return kFailure;
    return Inner(io)->Tell64(Inner(io), pos);
  }

  // Entries stand in HostIo's member order; the null ones have no counting function here.
  static constexpr HostIo kTable = {nullptr, Read,    nullptr, Seek,  Tell,
                                    GetInfo, nullptr, Seek64,  Tell64};
};

FaultIo::FaultIo(HostIo* inner)
    : base_(WrapperTable(FaultIoCalls::kTable, inner)), inner_(inner) {}

// Holds one fault at a time; a new one replaces the last. k counts from the last ResetCounts, not
// from this call: after five reads, k = 3 fails no further read unless the fault is persistent,
// when the sixth fails.
void FaultIo::FailAt(IoCall call, uint64_t k, Persistence persistence) {
  fail_call_ = call;
  fail_at_ = k;
  persistence_ = persistence;
}

// Counts start at 1, so 0 marks no fault; the counts themselves stay.
void FaultIo::Disarm() { fail_at_ = 0; }

// An armed fault stays armed and can strike again as the counts restart.
void FaultIo::ResetCounts() {
  for (auto& count : calls_) count = 0;
  injected_ = 0;
}

bool FaultIo::ShouldFail(IoCall call) {
  // Counted before the test, so failed calls are included.
  const uint64_t n = ++calls_[static_cast<int>(call)];
  const bool fail =
      fail_at_ != 0 && call == fail_call_ &&
      (n == fail_at_ || (persistence_ == Persistence::kPersistent && n > fail_at_));
  if (fail) ++injected_;
  return fail;
}

}  // namespace owhost
