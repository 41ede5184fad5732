// The end of the data: AbortRead left with longjmp, over and over, and an
// AbortRead that returns.
#include <gtest/gtest.h>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

// Ways for the data to end where a token is expected, and the number of
// host reads each takes to find out.
const struct {
  const char* name;
  ByteString text;
  size_t host_reads;
} kEndings[] = {
    {"after a character", B("A"), 1},
    {"before any text", {}, 1},
    {"inside a run", B("\x00\x00"), 1},
    {"after a literal", B("\x01"), 2},
    {"after a font token", B("\x9F"), 2},
    {"inside a ruler",
     B("\xB3"
       "3\x10"),
     2},
};

TEST(Abort, LongjmpOutOfManySessions) {
  constexpr size_t kEndingCount = sizeof kEndings / sizeof kEndings[0];
  for (size_t i = 0; i < 10000; ++i) {
    Session s(TextDocument(kEndings[i % kEndingCount].text));
    s.Open();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    ASSERT_EQ(s.recorder.calls.back(), kAbort);
  }
}

TEST(Abort, LongjmpManyTimesFromOneSession) {
  Session s(TextDocument(B("A")));
  s.Open();
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  const Trace again = Join({Announcements({}), {kAbort}});
  for (int i = 0; i < 10000; ++i) {
    s.recorder.calls.clear();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    ASSERT_EQ(s.recorder.calls, again);
  }
}

// An AbortRead that returns (left at SODummy, or a host routine that just
// returns): the call returns 9 at once and reads nothing more.
TEST(Abort, AbortReadThatReturns) {
  for (bool dummy : {false, true}) {
    for (const auto& c : kEndings) {
      SCOPED_TRACE(std::string(c.name) + (dummy ? ", SODummy" : ", returning routine"));
      Session s(TextDocument(c.text));
      s.Open();
      if (dummy) {
        Module().SetSoRtn(OW_ABORT_READ, reinterpret_cast<void (*)(void)>(Module().Dummy),
                          s.proc);
      }
      s.io.ClearLog();
      // Called without the harness's setjmp: the recording AbortRead returns.
      EXPECT_EQ(Module().StreamRead(s.stream, s.proc), 9);
      EXPECT_EQ(s.io.CountOf(IoCall::kRead), c.host_reads) << ToString(s.io.log());
      const Trace& calls = s.recorder.calls;
      EXPECT_EQ(std::count(calls.begin(), calls.end(), kAbort), dummy ? 0 : 1);
      if (!dummy) {
        EXPECT_EQ(calls.back(), kAbort);
      }
    }
  }
}

}  // namespace
}  // namespace owtest
