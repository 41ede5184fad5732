// Stopping, checkpoints and rendering from a checkpoint into a fresh
// instance, against an uninterrupted run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owhost/convert.h"
#include "owhost/io_objects.h"
#include "owwrite/builder.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"

namespace {

using hostkit_test::RecordingSink;
using hostkit_test::StripAnnouncements;
using owhost::ConvertOptions;
using owhost::ReadStatus;
using owhost::StopPolicy;

// Default options apart from the stop policy, so the runs below differ in nothing else.
ConvertOptions WithStop(StopPolicy stop) {
  ConvertOptions options;
  options.session.stop = stop;
  return options;
}

// Three kinds of run are compared: one without stops, one stopped at every break and carried on,
// and one fresh run from each checkpoint. Announcements are stripped first, because every read
// call opens with its own and the number of calls differs.
TEST(Checkpoints, RenderFromEveryCheckpointMatchesTheUninterruptedRun) {
  const owhost::Module& module = hostkit_test::TestModule();
  const std::string doc = hostkit_test::SampleDocument();

  RecordingSink whole;
  ASSERT_EQ(owhost::ConvertMemory(module, doc.data(), doc.size(), whole).status,
            ReadStatus::kComplete);
  // Stripping shortens the event list, so the stop points are passed along in a copy and used
  // below as indexes into the stripped list.
  std::vector<size_t> stop_points = whole.stop_points;
  const auto uninterrupted = StripAnnouncements(whole, &stop_points);

  RecordingSink stopped;
  const auto report = owhost::ConvertMemory(module, doc.data(), doc.size(), stopped,
                                            WithStop(StopPolicy::EveryBreak()));
  ASSERT_EQ(report.status, ReadStatus::kComplete);
  ASSERT_EQ(report.checkpoints.size(), stop_points.size());
  ASSERT_EQ(report.checkpoints.size(), 7u);  // two in the header, five in the body
  // Each stop ends one call and a last call reaches the end: 7 checkpoints make 8 calls.
  EXPECT_EQ(report.read_calls, report.checkpoints.size() + 1);
  EXPECT_EQ(StripAnnouncements(stopped), uninterrupted);

  ConvertOptions render;
  // A section declaration would put an EmitSectionKind event in front, which the tail of an
  // uninterrupted run doesn't have at a stop point.
  render.declare_section = false;
  for (size_t k = 0; k < report.checkpoints.size(); ++k) {
    if (k > 0) {
      // Offsets must grow strictly, so no two stops share a place in the data.
      EXPECT_GT(report.checkpoints[k].offset(), report.checkpoints[k - 1].offset());
    }
    // Through its 20 bytes, as a host that stored it would hand it back.
    const auto bytes = report.checkpoints[k].Bytes();
    // The list holds just this one checkpoint, hence index 0 in the call below, whatever k is.
    const std::vector<owhost::Checkpoint> restored = {
        owhost::Checkpoint::FromBytes(bytes)};
    ASSERT_EQ(restored[0], report.checkpoints[k]);

    owhost::MemoryIo memory(doc.data(), doc.size());
    RecordingSink resumed;
    const auto resumed_report =
        owhost::RenderFromCheckpoint(module, memory.io(), restored, 0, resumed, render);
    EXPECT_EQ(resumed_report.status, ReadStatus::kComplete);
    // What a resumed run must report is everything after the k-th break of the uninterrupted run,
    // with nothing repeated or lost.
    const std::vector<std::string> expected(uninterrupted.begin() + stop_points[k],
                                            uninterrupted.end());
    EXPECT_EQ(StripAnnouncements(resumed), expected) << "checkpoint " << k;
  }

  // An index equal to the number of checkpoints is one past the last and must throw.
  owhost::MemoryIo memory(doc.data(), doc.size());
  RecordingSink unused;
  EXPECT_THROW(owhost::RenderFromCheckpoint(module, memory.io(), report.checkpoints,
                                            report.checkpoints.size(), unused),
               std::out_of_range);
}

TEST(Checkpoints, StopEveryNthBreak) {
  owwrite::DocumentBuilder builder;
  for (int i = 0; i < 6; ++i) builder.Text("para").ParagraphEnd();
  const std::string doc = builder.Build();
  const struct {
    uint32_t every;
    // Worked out for six paragraph ends: every 2 stops at breaks 2, 4 and 6, every 4 at break 4
    // only, and every 7 is never reached. 0 means no stops at all, and the end of the document
    // adds none.
    size_t stops;
  } cases[] = {{0, 0}, {1, 6}, {2, 3}, {4, 1}, {7, 0}};
  for (const auto& c : cases) {
    RecordingSink sink;
    const auto report =
        owhost::ConvertMemory(hostkit_test::TestModule(), doc.data(), doc.size(), sink,
                              WithStop(StopPolicy::Every(c.every)));
    EXPECT_EQ(report.status, ReadStatus::kComplete);
    EXPECT_EQ(report.checkpoints.size(), c.stops) << "every " << c.every;
  }
}

// A sink may ask for the stop itself; the kit reports it like a policy stop.
TEST(Checkpoints, SinkAnswerStops) {
  struct StoppingSink : RecordingSink {
    uint16_t OnBreak(uint32_t kind, uint32_t zero) noexcept override {
      // The base class still records the break; only its answer is replaced.
      RecordingSink::OnBreak(kind, zero);
      return OW_BREAK_STOP;
    }
  };
  const std::string doc = hostkit_test::SampleDocument();
  owhost::MemoryIo memory(doc.data(), doc.size());
  owhost::Session document(hostkit_test::TestModule(), memory.io());
  StoppingSink sink;
  document.SetSink(&sink);
  ASSERT_EQ(document.Open(), 0);
  const auto first = document.Read();
  EXPECT_EQ(first.status, ReadStatus::kStopped);
  // A checkpoint saved right after the stop stands at the offset the read reported.
  EXPECT_EQ(first.offset, document.Save().offset());
}

// A sink may put off a stop the policy wants: the kit makes it at the next
// break it does not put off.
TEST(Checkpoints, SinkPutsAStopOff) {
  struct PuttingOffSink : owhost::EventSink {
    uint16_t OnBreak(uint32_t kind, uint32_t) noexcept override {
      // Breaks of other kinds are let through uncounted, so the numbers below refer to line breaks
      // alone.
      if (kind != OW_BREAK_LINE) return OW_BREAK_GO_ON;
      ++breaks;
      return breaks == 2 || breaks == 3 ? owhost::kNoStopHere : uint16_t{OW_BREAK_GO_ON};
    }
    int breaks = 0;
  };
  owwrite::DocumentBuilder builder;
  for (int i = 0; i < 6; ++i) builder.Text("para").ParagraphEnd();
  const std::string doc = builder.Build();
  owhost::MemoryIo memory(doc.data(), doc.size());
  owhost::Session document(hostkit_test::TestModule(), memory.io(),
                           {.read_buffer_kb = 0, .stop = StopPolicy::Every(2)});
  PuttingOffSink sink;
  document.SetSink(&sink);
  ASSERT_EQ(document.Open(), 0);
  std::vector<int> stopped_after;
  // Each Read carries on from the last stop, and the loop ends on the first status other than a
  // stop.
  for (owhost::ReadResult result = document.Read(); result.status == ReadStatus::kStopped;
       result = document.Read()) {
    stopped_after.push_back(sink.breaks);
  }
  // The policy wants a stop at break 2, but the sink refuses at 2 and 3, so it is made at 4. The
  // next one is due two breaks later, at 6.
  EXPECT_EQ(stopped_after, (std::vector<int>{4, 6}));
}

}  // namespace
