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
#include "owhost/io_objects.h"
#include "owwrite/generator.h"
#include "tests/support/recording_routines.h"

namespace owbench {
namespace {

// The routines log into the trace that user1 points to.
void Log(uintptr_t user1, std::string line) {
  reinterpret_cast<owtest::Trace*>(user1)->push_back(std::move(line));
}

void LogCharacter(uint32_t code, uintptr_t user1, uintptr_t) {
  Log(user1, "EmitChar " + std::to_string(code));
}
void LogSpecial(uint32_t code, uintptr_t user1, uintptr_t) {
  Log(user1, "EmitSpecialChar " + std::to_string(code));
}
void LogProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c, uintptr_t user1,
                 uintptr_t) {
  Log(user1, "EmitProperty " + std::to_string(code) + " " + std::to_string(a) + " " +
                 std::to_string(b) + " " + std::to_string(c));
}
uint16_t LogBreak(uint32_t kind, uint32_t zero, uintptr_t user1, uintptr_t) {
  Log(user1, "EmitBreak " + std::to_string(kind) + " " + std::to_string(zero));
  return OW_BREAK_GO_ON;
}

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
  const ReportOutput recording{&LogCharacter,
                               &LogSpecial,
                               &LogProperty,
                               &LogBreak,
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
