// Every sample document cut at every offset, decoded through the host kit as
// a converter does (stopping at every third break and keeping checkpoints):
// the kit's report says complete exactly when the cut lies past the final
// block end, and otherwise "ended early" at the offset where the data ran
// out, after the events of the whole document up to that point.
#include <gtest/gtest.h>

#include <algorithm>

#include "owfilter/host_routines.h"
#include "owformat/facts.h"
#include "owhost/host_kit.h"
#include "tests/fault/event_log.h"
#include "tests/fault/sample_documents.h"
#include "tests/support/loaded_module.h"

namespace owfault {
namespace {

// A cut ruler is reported with the tab stops of the ruler before it: after
// the first event that differs from the whole document's, no more than a
// tab list and the abort may follow.
constexpr size_t kMaxEventsAfterDivergence = 2 + 251 + 1;

TEST(Truncation, EverySampleAtEveryOffset) {
  const owhost::Module module(owtest::ModulePath());
  owhost::ConvertOptions options;
  options.session.stop = owhost::StopPolicy::Every(3);
  uint64_t cuts = 0;
  for (const Sample& sample : Samples()) {
    EventLog whole;
    const owhost::ConvertReport full = owhost::ConvertMemory(
        module, sample.bytes.data(), sample.bytes.size(), whole, options);
    ASSERT_EQ(full.status, owhost::ReadStatus::kComplete) << sample.name;
    for (uint32_t t = 0; t <= sample.bytes.size(); ++t, ++cuts) {
      SCOPED_TRACE(sample.name + " cut at " + std::to_string(t));
      EventLog log;
      const owhost::ConvertReport cut =
          owhost::ConvertMemory(module, sample.bytes.data(), t, log, options);
      ASSERT_LE(cut.read_calls, t + 2u) << "a call that made no progress";
      if (t >= full.end_offset) {
        ASSERT_EQ(cut.status, owhost::ReadStatus::kComplete);
        ASSERT_TRUE(log.events == whole.events);
        continue;
      }
      ASSERT_EQ(cut.status, owhost::ReadStatus::kEndedEarly);
      ASSERT_STREQ(owhost::ReadStatusName(cut.status), "ended early");
      ASSERT_EQ(cut.error, OW_ERR_END_OF_DATA);
      // Where the data ran out: the cut itself, or the start of the block
      // that a block end skipped to.
      if (t >= owformat::kBodyStart) {
        ASSERT_EQ(cut.end_offset, t);
      } else {
        ASSERT_GE(cut.end_offset, t);
        ASSERT_TRUE(cut.end_offset == t || cut.end_offset % 512 == 0) << cut.end_offset;
      }
      ASSERT_TRUE(log.events.back() ==
                  owevents::MakeEvent(OW_ABORT_READ, {OW_ERR_END_OF_DATA}));
      const auto diverged = std::mismatch(log.events.begin(), log.events.end(),
                                          whole.events.begin(), whole.events.end())
                                .first;
      ASSERT_LE(static_cast<size_t>(log.events.end() - diverged),
                kMaxEventsAfterDivergence);
    }
  }
  ReportFigure("truncation_points", "truncation points walked", cuts);
}

}  // namespace
}  // namespace owfault
