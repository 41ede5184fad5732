// The host kit's instrumented I/O object over every sample: the k-th call
// of each kind fails, for every k until a run injects nothing, once
// transient and once persistent, in a conversion that stops at every third
// break and keeps checkpoints. The kit reports a complete document or one
// that ended early with the end-of-data code, and lost tells or a refused
// GetInfo change nothing at all.
#include <gtest/gtest.h>

#include "owhost/host_kit.h"
#include "tests/fault/event_log.h"
#include "tests/fault/sample_documents.h"
#include "tests/support/loaded_module.h"

namespace owfault {
namespace {

using owhost::InstrumentedIo;
using owhost::IoCall;

TEST(HostKitFaults, EveryCallOfEachKindFailsInTurn) {
  const owhost::Module module(owtest::ModulePath());
  owhost::ConvertOptions options;
  options.session.stop = owhost::StopPolicy::Every(3);
  uint64_t points = 0;
  for (const Sample& sample : Samples()) {
    EventLog clean_log;
    owhost::MemoryIo clean_io(sample.bytes.data(), sample.bytes.size());
    const owhost::ConvertReport clean =
        owhost::Convert(module, clean_io.io(), clean_log, options);
    ASSERT_EQ(clean.status, owhost::ReadStatus::kComplete) << sample.name;
    for (int kind = 0; kind < owhost::kIoCallKinds; ++kind) {
      const auto call = static_cast<IoCall>(kind);
      for (const auto persistence : {InstrumentedIo::Persistence::kTransient,
                                     InstrumentedIo::Persistence::kPersistent}) {
        for (uint64_t k = 1;; ++k) {
          owhost::MemoryIo memory(sample.bytes.data(), sample.bytes.size());
          InstrumentedIo faults(memory.io());
          faults.FailAt(call, k, persistence);
          EventLog log;
          const owhost::ConvertReport report =
              owhost::Convert(module, faults.io(), log, options);
          if (faults.injected() == 0) break;
          ++points;
          SCOPED_TRACE(sample.name + ": call " + std::to_string(k) + " of " +
                       owhost::IoCallName(call) +
                       (persistence == InstrumentedIo::Persistence::kTransient
                            ? " fails"
                            : " and later fail"));
          if (report.status == owhost::ReadStatus::kEndedEarly) {
            ASSERT_EQ(report.error, OW_ERR_END_OF_DATA);
          } else {
            ASSERT_EQ(report.status, owhost::ReadStatus::kComplete);
          }
          if (call == IoCall::kTell || call == IoCall::kTell64 ||
              call == IoCall::kGetInfo) {
            ASSERT_EQ(report.status, owhost::ReadStatus::kComplete);
            ASSERT_TRUE(log.events == clean_log.events);
          }
        }
      }
    }
  }
  ReportFigure("host_kit_io_fault_points", "host kit I/O fault points walked", points);
}

}  // namespace
}  // namespace owfault
