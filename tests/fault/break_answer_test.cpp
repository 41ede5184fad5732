// EmitBreak answers of every 16-bit value, at each of the three line and
// paragraph ends: only 1 stops the call, and never inside the region that
// holds the footer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "owwrite/builder.h"
#include "tests/fault/sample_documents.h"
#include "tests/support/recording_routines.h"

namespace owfault {
namespace {

using owtest::ReadOutcome;
using owtest::Session;

constexpr uint32_t kAnswers = 0x10000;
const char kBreakTokens[] = {'\x11', '\x7F', '\xC1'};

std::vector<uint8_t> Bytes(const owwrite::DocumentBuilder& doc) {
  const std::string bytes = doc.Build();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// VwStreamRead calls until the end of the document; every one but the last
// must have stopped at a line or paragraph end.
size_t CallsToEnd(Session& s) {
  s.Open();
  for (size_t calls = 1;; ++calls) {
    if (s.Read() != ReadOutcome::kReturned) {
      ADD_FAILURE() << "ended through AbortRead";
      return calls;
    }
    const auto& trace = s.recorder.calls;
    const auto last_break = std::find_if(
        trace.rbegin(), trace.rend(),
        [](const std::string& line) { return line.starts_with("EmitBreak"); });
    if (*last_break == "EmitBreak 2 0") return calls;
    EXPECT_EQ(*last_break, "EmitBreak 1 0");
  }
}

TEST(BreakAnswers, OnlyOneStopsOutsideTheRegion) {
  for (char token : kBreakTokens) {
    SCOPED_TRACE("break token " + std::to_string(static_cast<uint8_t>(token)));
    owwrite::DocumentBuilder doc;
    doc.In(owwrite::Section::kBody).Raw(std::string(kAnswers, token));
    Session s(Bytes(doc));
    // The i-th break is answered i: answer 1 stops the first call, and the
    // second call runs to the end through all the other answers.
    uint32_t next = 0;
    s.recorder.break_answer = [&](uint32_t kind) -> uint16_t {
      return kind == OW_BREAK_LINE ? static_cast<uint16_t>(next++) : 0;
    };
    EXPECT_EQ(CallsToEnd(s), 2u) << "a stop for an answer other than 1";
    EXPECT_EQ(next, kAnswers);
  }
  ReportFigure("break_answers_outside", "break answers tried outside the region",
               uint64_t{kAnswers} * std::size(kBreakTokens));
}

TEST(BreakAnswers, NoneStopsInsideTheRegion) {
  // The footer is decoded inside the region; it holds kPerBlock breaks, so
  // every answer needs a few documents.
  constexpr uint32_t kPerBlock = 510;
  uint64_t tried = 0;
  for (char token : kBreakTokens) {
    for (uint32_t first = 0; first < kAnswers; first += kPerBlock) {
      owwrite::DocumentBuilder doc;
      doc.In(owwrite::Section::kFooter).Raw(std::string(kPerBlock, token));
      Session s(Bytes(doc));
      uint32_t next = first;
      s.recorder.break_answer = [&](uint32_t kind) -> uint16_t {
        return kind == OW_BREAK_LINE && next < kAnswers ? static_cast<uint16_t>(next++)
                                                        : 0;
      };
      ASSERT_EQ(CallsToEnd(s), 1u) << "a stop inside the region, answers from " << first;
      tried += next - first;
    }
  }
  ReportFigure("break_answers_inside", "break answers tried inside the region", tried);
}

}  // namespace
}  // namespace owfault
