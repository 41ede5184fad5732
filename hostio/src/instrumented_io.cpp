// HostIo wrapper that logs, counts and fails calls.
#include "owhostio/instrumented_io.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <numeric>

#include "io_object_support.h"

namespace owhostio {

// Wraps another HostIo and passes calls on to it once Decide has counted the call and checked it
// against the fault set by FailAt or FailAnyAt. A nonzero answer from Decide becomes the call's
// result, and the inner object is not reached. Note then records the outcome, injected or real, in
// the log and the trace. All this state lives in the InstrumentedIo, which the static table
// functions find through the self pointer stored beside the table.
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

std::string ToString(const IoRecord& record) {
  std::string text = IoCallName(record.call);
  // The other calls are noted with argument 0, which would say nothing: a read of 512 prints "Read
  // 512 -> 0", a tell just "Tell -> 0".
  if (record.call == IoCall::kRead || record.call == IoCall::kSeek ||
      record.call == IoCall::kSeek64) {
    text += " " + std::to_string(record.argument);
  }
  return text + " -> " + std::to_string(record.result);
}

std::string ToString(const std::vector<IoRecord>& log) {
  std::string text;
  for (const IoRecord& record : log) text += ToString(record) + "\n";
  return text;
}

struct InstrumentedIoCalls {
  static InstrumentedIo& Self(HostIo* io) {
    // Casts to Table rather than InstrumentedIo, because SelfFromIo demands a standard-layout type
    // that starts with the HostIo.
    return *SelfFromIo<InstrumentedIo::Table>(io)->self;
  }
  static HostIo* Inner(HostIo* io) { return Self(io).inner_; }

  // Keeps the call and writes its line, if asked to.
  template <typename... Args>
  static void Note(HostIo* io, IoCall call, int64_t argument, int32_t result,
                   const char* format, Args... args) {
    InstrumentedIo& self = Self(io);
    if (self.keep_log_) self.log_.push_back({call, argument, result});
    if (self.trace_ == nullptr) return;
    std::fprintf(self.trace_, "%s: ", self.label_.c_str());
    std::fprintf(self.trace_, format, args...);
    std::fputc('\n', self.trace_);
  }

  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) noexcept {
    InstrumentedIo& self = Self(io);
    int32_t rc = self.Decide(IoCall::kRead);
    if (rc != 0) {
      *count = 0;
    } else {
      rc = Inner(io)->Read(Inner(io), buf, size, count);
      if (rc == 0 && self.read_count) {
        // The inner object may itself report more than size, for instance another wrapper with
        // read_count set, so real is capped to what fits in buf.
        const uint32_t real = std::min(*count, size);
        *count = self.read_count(size, real);
        // Bytes claimed but not delivered are zeroed, within the buffer only: with size 100, real
        // 40 and a claimed count of 250, bytes 40 to 99 are cleared and the caller still sees 250.
        if (*count > real) std::memset(buf + real, 0, std::min(*count, size) - real);
      }
    }
    Note(io, IoCall::kRead, size, rc,
         "Read(size=%" PRIu32 ") -> %" PRId32 " count=%" PRIu32, size, rc, *count);
    return rc;
  }

  static int32_t Seek(HostIo* io, uint16_t whence, uint32_t offset) noexcept {
    int32_t rc = Self(io).Decide(IoCall::kSeek);
    if (rc == 0) rc = Inner(io)->Seek(Inner(io), whence, offset);
    Note(io, IoCall::kSeek, offset, rc, "Seek(whence=%u, offset=%" PRIu32 ") -> %" PRId32,
         unsigned{whence}, offset, rc);
    return rc;
  }

  static int32_t Tell(HostIo* io, uint32_t* pos) noexcept {
    int32_t rc = Self(io).Decide(IoCall::kTell);
    if (rc == 0) rc = Inner(io)->Tell(Inner(io), pos);
    Note(io, IoCall::kTell, 0, rc, "Tell() -> %" PRId32 " pos=%" PRIu32, rc, *pos);
    return rc;
  }

  static int32_t GetInfo(HostIo* io, uint32_t query, void* info) noexcept {
    InstrumentedIo& self = Self(io);
    int32_t rc = self.Decide(IoCall::kGetInfo);
    if (rc == 0) {
      // A preset answer leaves info unwritten, since the inner object is not asked.
      rc = self.get_info_answer ? *self.get_info_answer
                                : Inner(io)->GetInfo(Inner(io), query, info);
    }
    Note(io, IoCall::kGetInfo, 0, rc, "GetInfo(query=%" PRIu32 ") -> %" PRId32, query,
         rc);
    return rc;
  }

  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) noexcept {
    int32_t rc = Self(io).Decide(IoCall::kSeek64);
    if (rc == 0) rc = Inner(io)->Seek64(Inner(io), whence, offset);
    Note(io, IoCall::kSeek64, offset, rc,
         "Seek64(whence=%u, offset=%" PRId64 ") -> %" PRId32, unsigned{whence}, offset,
         rc);
    return rc;
  }

  static int32_t Tell64(HostIo* io, int64_t* pos) noexcept {
    int32_t rc = Self(io).Decide(IoCall::kTell64);
    if (rc == 0) rc = Inner(io)->Tell64(Inner(io), pos);
    Note(io, IoCall::kTell64, 0, rc, "Tell64() -> %" PRId32 " pos=%" PRId64, rc, *pos);
    return rc;
  }
};

namespace {

constexpr HostIo kInstrumentedTable = {
    .slot0 = nullptr,
    .Read = InstrumentedIoCalls::Read,
    .slot2 = nullptr,
    .Seek = InstrumentedIoCalls::Seek,
    .Tell = InstrumentedIoCalls::Tell,
    .GetInfo = InstrumentedIoCalls::GetInfo,
    .slot6 = nullptr,
    .Seek64 = InstrumentedIoCalls::Seek64,
    .Tell64 = InstrumentedIoCalls::Tell64,
};

}  // namespace

// WrapperTable nulls the 64-bit slots that inner lacks. The table keeps this and inner_ is a plain
// pointer, so the wrapper must stay at its address and inner must outlive its calls.
InstrumentedIo::InstrumentedIo(HostIo* inner)
    : table_{WrapperTable(kInstrumentedTable, inner), this}, inner_(inner) {}

// Replaces any earlier fault. The counters are not reset, so k counts from their current totals:
// after 3 reads, FailAt(IoCall::kRead, 5, ...) hits the second read from now.
void InstrumentedIo::FailAt(IoCall call, uint64_t k, Persistence persistence,
                            int32_t result) {
  fault_ = {call, k, persistence, result};
}

void InstrumentedIo::FailAnyAt(uint64_t k, Persistence persistence, int32_t result) {
  // With no kind given, Decide compares k with the sum over all kinds.
  fault_ = {std::nullopt, k, persistence, result};
}

uint64_t InstrumentedIo::calls() const {
  return std::accumulate(std::begin(calls_), std::end(calls_), uint64_t{0});
}

void InstrumentedIo::TraceTo(std::FILE* out, std::string label) {
  trace_ = out;
  label_ = std::move(label);
}

// Counts before comparing, so k starts at 1 and 0 means no fault. With a fault on the second Seek,
// the first passes and the second fails; the third fails only if the fault is persistent.
int32_t InstrumentedIo::Decide(IoCall call) {
  ++calls_[static_cast<int>(call)];
  if (fault_.at == 0 || (fault_.call && *fault_.call != call)) return 0;
  const uint64_t n = fault_.call ? calls(call) : calls();
  const bool fail =
      n == fault_.at || (fault_.persistence == Persistence::kPersistent && n > fault_.at);
  if (!fail) return 0;
  ++injected_;
  return fault_.result;
}

}  // namespace owhostio
