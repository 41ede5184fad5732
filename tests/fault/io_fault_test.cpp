// Failure of the k-th host I/O call, for every k until a run injects no
// fault, over every sample document: once transient (only that call fails)
// and once persistent (every call from it on fails), counting all calls or
// calls of one kind, with AbortRead leaving by longjmp or returning, for a
// host with 64-bit positioning and a 2 KB buffer and one with 32-bit calls
// only and a 1 KB buffer.
//
// The host stops at every fifth break and resumes at once from the record it
// just took (VwGetData, VwStreamTell, VwSetData, VwStreamSeek), so the faults
// hit the reader's fills and repositioning in opening, decoding and seeking.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/fault/sample_documents.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_routines.h"

namespace owfault {
namespace {

using owtest::IoCall;
using owtest::Module;
using owtest::ReadOutcome;
using owtest::Session;
using owtest::Trace;

using Form = owtest::Persistence;
enum class AbortMode { kLongjmp, kReturns };

struct Fault {
  std::optional<IoCall> kind;  // none: count calls of every kind
  size_t k = 0;                // 1-based among the counted calls; 0: none
  Form form = Form::kTransient;
  AbortMode abort = AbortMode::kLongjmp;
};

struct Outcome {
  Trace calls;
  bool complete = false;  // the end of the document was reported
  bool aborted = false;   // AbortRead was called
  size_t injected = 0;
  size_t io_after_abort = 0;  // host I/O calls after an AbortRead that returned
};

// One VwStreamRead call; true when it ended through AbortRead.
bool ReadOnce(Session& s, AbortMode abort, Outcome& out) {
  if (abort == AbortMode::kLongjmp) return s.Read() == ReadOutcome::kAborted;
  std::optional<size_t> io_at_abort;
  s.recorder.after_call = [&](const std::string& line) {
    if (line == "AbortRead 9") io_at_abort = s.io.log().size();
  };
  const uint16_t result = Module().StreamRead(s.stream, s.proc);
  s.recorder.after_call = nullptr;
  if (!io_at_abort) {
    EXPECT_EQ(result, 0);
    return false;
  }
  EXPECT_EQ(result, OW_ERR_END_OF_DATA);
  out.io_after_abort = s.io.log().size() - *io_at_abort;
  return true;
}

// The host's side: read-buffer size, and whether it offers 64-bit calls.
struct HostSetup {
  uint32_t buffer_kb;
  bool wide;
};

Outcome Decode(const Sample& sample, const HostSetup& host, const Fault& fault) {
  owtest::SetReadBufferOption(host.buffer_kb);
  Outcome out;
  Session s(sample.bytes);
  owtest::SetReadBufferOption(std::nullopt);
  if (!host.wide) s.io.get_info_answer = 1;
  if (fault.kind) {
    s.io.FailAt(*fault.kind, fault.k, fault.form);
  } else {
    s.io.FailAnyAt(fault.k, fault.form);
  }
  uint32_t breaks = 0;
  s.recorder.break_answer = [&breaks](uint32_t) -> uint16_t {
    return ++breaks % 5 == 0 ? OW_BREAK_STOP : OW_BREAK_GO_ON;
  };
  s.Open();
  // Every call that returns has passed a line end: more calls than bytes
  // would be a decoder that makes no progress.
  for (size_t call = 0; call <= sample.bytes.size() + 1; ++call) {
    out.aborted = ReadOnce(s, fault.abort, out);
    out.complete =
        !s.recorder.calls.empty() && s.recorder.calls.back() == "EmitBreak 2 0";
    if (out.aborted || out.complete) break;
    SaveData record = s.GetData();
    record.ResumeOffset = s.Tell();
    s.SetData(record);
    Module().StreamSeek(s.stream, s.proc);
  }
  out.calls = std::move(s.recorder.calls);
  out.injected = s.io.injected();
  return out;
}

// Calls whose failure the reader recovers from completely: a failed tell
// only leads to a seek, a refused GetInfo to the 32-bit calls.
bool Harmless(std::optional<IoCall> kind) {
  return kind == IoCall::kTell || kind == IoCall::kTell64 || kind == IoCall::kGetInfo;
}

std::string Describe(const Fault& f) {
  return std::string(f.form == Form::kTransient ? "transient" : "persistent") +
         " failure of the " + std::to_string(f.k) + "th " +
         (f.kind ? owhostio::IoCallName(*f.kind) : "I/O") + " call, AbortRead " +
         (f.abort == AbortMode::kLongjmp ? "leaves" : "returns");
}

TEST(IoFaults, EveryCallFailsInTurn) {
  const std::optional<IoCall> kinds[] = {
      std::nullopt,     IoCall::kRead,   IoCall::kSeek,  IoCall::kTell,
      IoCall::kGetInfo, IoCall::kSeek64, IoCall::kTell64};
  uint64_t points = 0;
  for (const HostSetup host : {HostSetup{2, true}, HostSetup{1, false}}) {
    for (const Sample& sample : Samples()) {
      const Outcome clean = Decode(sample, host, {});
      ASSERT_TRUE(clean.complete) << sample.name;
      for (const auto kind : kinds) {
        for (Form form : {Form::kTransient, Form::kPersistent}) {
          for (AbortMode abort : {AbortMode::kLongjmp, AbortMode::kReturns}) {
            // Transient faults mostly let decoding go on: one AbortRead mode will do.
            if (form == Form::kTransient && abort == AbortMode::kReturns) continue;
            for (size_t k = 1;; ++k) {
              const Fault fault{kind, k, form, abort};
              const Outcome run = Decode(sample, host, fault);
              if (run.injected == 0) break;
              ++points;
              SCOPED_TRACE(sample.name + ", " + std::to_string(host.buffer_kb) +
                           " KB buffer, " + (host.wide ? "64" : "32") + "-bit host, " +
                           Describe(fault));
              ASSERT_TRUE(run.complete || run.aborted) << "no end within the call limit";
              if (run.aborted) {
                EXPECT_EQ(run.calls.back(), "AbortRead 9");
                EXPECT_EQ(run.io_after_abort, 0u) << "read on after AbortRead returned";
              }
              if (Harmless(kind)) {
                EXPECT_TRUE(run.complete);
                EXPECT_EQ(run.calls, clean.calls);
              }
              if (kind == IoCall::kRead && form == Form::kPersistent) {
                EXPECT_TRUE(run.aborted) << "decoded on without data";
              }
              if (testing::Test::HasFailure()) return;
            }
          }
        }
      }
    }
  }
  ReportFigure("io_fault_points", "I/O fault points walked", points);
}

}  // namespace
}  // namespace owfault
