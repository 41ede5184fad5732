// Stopping at breaks and resuming, in place and through a saved record in a
// fresh instance, gives the calls of one uninterrupted run.
#include <gtest/gtest.h>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

uint16_t AlwaysStop(uint32_t) { return 1; }

// The calls of one uninterrupted run after its announcements, less what a
// stopped call leaves to the next call's announcements: the indent 0 and
// alignment 1 after each break at which a stop takes effect (no region open).
Trace Uninterrupted(const ByteString& doc) {
  Session s(doc);
  s.Open();
  EXPECT_EQ(s.Read(), ReadOutcome::kReturned);
  const Trace body = WithoutAnnouncements(s.recorder.calls);
  EXPECT_EQ(body.back(), kEndOfDocument);
  Trace kept;
  bool region_open = false;
  for (size_t i = 0; i < body.size(); ++i) {
    kept.push_back(body[i]);
    if (body[i].rfind("BeginRegion ", 0) == 0) region_open = true;
    if (body[i] == kEndRegion) region_open = false;
    if (body[i] != kBreak || region_open) continue;
    if (i + 1 < body.size() && body[i + 1] == kSoftLineEnd) kept.push_back(body[++i]);
    if (i + 1 < body.size() && body[i + 1] == kIndentOff) ++i;
    if (i + 1 < body.size() && body[i + 1] == kAlignLeft) ++i;
  }
  return kept;
}

// Appends the calls made since `from` without their opening announcements.
void AppendCall(const Trace& calls, size_t from, Trace& all) {
  const size_t length = AnnouncementLength(calls, from);
  all.insert(all.end(), calls.begin() + static_cast<std::ptrdiff_t>(from + length),
             calls.end());
}

// Stops at every break and calls VwStreamRead again on the same instance.
struct StoppedRun {
  Trace calls;  // without each call's announcements
  size_t reads = 0;
};
StoppedRun StoppedInPlace(const ByteString& doc) {
  Session s(doc);
  s.Open();
  s.recorder.break_answer = AlwaysStop;
  StoppedRun run;
  while (run.reads++ <= doc.size()) {
    const size_t from = s.recorder.calls.size();
    if (s.Read() != ReadOutcome::kReturned) {
      ADD_FAILURE() << "aborted";
      break;
    }
    AppendCall(s.recorder.calls, from, run.calls);
    if (s.recorder.calls.back() == kEndOfDocument) break;
  }
  return run;
}

// Stops at every break, keeps the record with the reader's offset, drops
// the instance and resumes in a new one with VwSetData and VwStreamSeek.
Trace StoppedAndRestored(const ByteString& doc) {
  Trace all;
  SaveData saved{};
  for (size_t call = 0; call <= doc.size(); ++call) {
    Session s(doc);
    s.Open();
    if (call > 0) {
      s.SetData(saved);
      EXPECT_EQ(Module().StreamSeek(s.stream, s.proc), 0);
      EXPECT_TRUE(s.recorder.calls.empty());
    }
    s.recorder.break_answer = AlwaysStop;
    if (s.Read() != ReadOutcome::kReturned) {
      ADD_FAILURE() << "aborted";
      break;
    }
    AppendCall(s.recorder.calls, 0, all);
    if (s.recorder.calls.back() == kEndOfDocument) break;
    saved = s.GetData();
    saved.ResumeOffset = s.Tell();
  }
  return all;
}

// Returns the number of VwStreamRead calls of the run stopped in place.
size_t ExpectSameRuns(const ByteString& doc) {
  const Trace expected = Uninterrupted(doc);
  const StoppedRun in_place = StoppedInPlace(doc);
  EXPECT_EQ(in_place.calls, expected);
  EXPECT_EQ(StoppedAndRestored(doc), expected);
  return in_place.reads;
}

TEST(Resume, GeneratedDocumentsMatchAnUninterruptedRun) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    EXPECT_GT(ExpectSameRuns(GeneratedDocument(seed)), 50u);  // it really stops often
  }
}

// A stopped soft line end reports its character before the call returns,
// and the column a stopped indented line end carries serves only the line
// after it. Without either, the stopped runs would differ from this.
TEST(Resume, StoppedSoftLineEndAndIndentedLineEnd) {
  const struct {
    const char* name;
    ByteString doc;
    Trace expected;
  } cases[] = {
      {"soft line end",
       Document({.header = B("\xDE"),
                 .footer = B("\xDE"),
                 .body = B("A\xC1"
                           "B\xDE")}),
       {BeginRegion(513), kEndRegion, Char('A'), kBreak, kSoftLineEnd, Char('B'),
        kEndOfDocument}},
      {"indented line end",
       Document({.ruler = Ruler('.', {4}),
                 .header = B("\xDE"),
                 .footer = B("\xDE"),
                 .body = B("\x1A\x7F"
                           "A\x7F\x1A\x7F\xDE")}),
       // The line after the indented one starts at column 5, the next at 0:
       // its indent tab goes to stop 4 again.
       {BeginRegion(513), kEndRegion, Indent(720), kBreak, Char('A'), kBreak, Indent(720),
        kBreak, kEndOfDocument}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Uninterrupted(c.doc), c.expected);
    ExpectSameRuns(c.doc);
  }
}

}  // namespace
}  // namespace owtest
