// The routine binding both ways: a call delivered as words reaches the
// routine's sink method, and a RoutineSink hands every method's call back as
// the same id and words, the break's answer passed through.
#include "owhost/routine_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include "owevents/routines.h"

namespace {

struct Call {
  OwRoutineId id;
  owhost::RoutineWords words;
  bool operator==(const Call&) const = default;
};

class Collecting final : public owhost::RoutineSink<> {
 public:
  uint16_t OnRoutine(OwRoutineId id,
                     const owhost::RoutineWords& words) noexcept override {
    calls.push_back({id, words});
    return 0x5A5A;
  }
  std::vector<Call> calls;
};

TEST(RoutineSink, EveryRoutineComesBackAsItsIdAndWords) {
  Collecting sink;
  std::vector<Call> sent;
  for (const owevents::RoutineInfo& routine : owevents::kRoutines) {
    owhost::RoutineWords words{};
    // As many distinct words as the routine takes; a tab stop record is all four.
    const size_t n = routine.id == OW_EMIT_TAB_STOP ? 4 : routine.argument_count;
    for (size_t i = 0; i < n; ++i)
      words[i] = routine.id * 100 + static_cast<uint32_t>(i) + 1;
    const auto id = static_cast<OwRoutineId>(routine.id);
    const uint16_t answer = owhost::DeliverWords(sink, id, words);
    EXPECT_EQ(answer, id == OW_EMIT_BREAK ? 0x5A5A : OW_BREAK_GO_ON) << routine.name;
    sent.push_back({id, words});
  }
  EXPECT_EQ(sink.calls, sent);
  EXPECT_EQ(owhost::DeliverWords(sink, OW_TAB_STOP_ALIAS, {}), OW_BREAK_GO_ON);
  EXPECT_EQ(sink.calls.size(), sent.size());
}

}  // namespace
