// The reporting limit is a fair baseline only if it makes the calls the
// module makes for the tokens it reports: the same special characters,
// attribute toggles and line breaks, in the same order. It takes every byte
// for a token, so it is compared from the text on (block 0 holds the
// initial ruler) and on the kinds whose text has no ruler.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "documents.h"
#include "limit_loop.h"
#include "owevents/raw_routines.h"
#include "owevents/trace.h"
#include "owhost/io_objects.h"
#include "owwrite/generator.h"
#include "tests/support/recording_routines.h"

namespace owbench {
namespace {

// The routines log into the trace that user1 points to.
struct LogCall {
  static uint16_t Receive(const owevents::Event& event, uintptr_t user1, uintptr_t) {
    reinterpret_cast<owtest::Trace*>(user1)->push_back(owevents::FormatEvent(event));
    return OW_BREAK_GO_ON;
  }
};
template <uint32_t kId, typename Routine>
constexpr Routine kLog = &owevents::RawRoutine<LogCall, kId, Routine>::Call;

// The reported calls of a trace: special characters, attribute properties
// and line breaks, from its first character on (before it the module
// announces its starting state).
owtest::Trace Reported(const owtest::Trace& trace) {
  owtest::Trace kept;
  bool started = false;
  for (const std::string& line : trace) {
    started = started || line.starts_with("EmitChar ");
    const std::string_view l = line;
    if (started && (l.starts_with("EmitSpecialChar ") ||
                    l.starts_with("EmitProperty 8 ") || l == "EmitBreak 1 0")) {
      kept.push_back(line);
    }
  }
  return kept;
}

class ReportingLimitTest : public testing::TestWithParam<const char*> {};

TEST_P(ReportingLimitTest, ReportsWhatTheModuleReports) {
  const std::string doc = owwrite::GenerateDocument(
      {.kind = *KindNamed(GetParam()), .size = 40000, .seed = 3});

  owtest::Session session(owtest::Bytes(doc));
  ASSERT_EQ(session.Open(), 0);
  ASSERT_EQ(session.ReadToEnd(), owtest::ReadOutcome::kReturned);

  owtest::Trace trace;
  constexpr std::size_t kTextStart = 512;
  owhost::MemoryIo io(doc.data() + kTextStart, doc.size() - kTextStart);
  const ReportOutput recording{kLog<OW_EMIT_CHAR, OwValueRoutine>,
                               kLog<OW_EMIT_SPECIAL_CHAR, OwValueRoutine>,
                               kLog<OW_EMIT_PROPERTY, OwFourValueRoutine>,
                               kLog<OW_EMIT_BREAK, OwBreakRoutine>,
                               reinterpret_cast<uintptr_t>(&trace),
                               0};
  ReportingLimitDecode(io.io(), 2048, recording);

  const owtest::Trace expected = Reported(session.recorder.calls);
  EXPECT_GT(expected.size(), 100u);
  EXPECT_EQ(Reported(trace), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReportingLimitTest,
                         testing::Values("prose", "tabs", "attributes"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param);
                         });

}  // namespace
}  // namespace owbench
