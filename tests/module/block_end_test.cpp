// Block end 0xDE: its block is that of the offset just past it; blocks 0 and
// 1 begin the region, block 2 ends it, any later block ends the document.
#include <gtest/gtest.h>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

struct BlockEndCase {
  const char* name;
  uint32_t at;             // offset of the 0xDE; decoding resumes a little before it
  uint16_t region_before;  // RegionOpen of the restored record
  Trace expected;          // after the announcements
  uint16_t region_after;
};

// Decoding resumes at `at` rounded down to 100 through VwSetData and
// VwStreamSeek, reads a run of 0x00 up to the 0xDE, and finds 'N' at the start
// of the next block, where the data ends. Everything else is padding that
// the decoder must not read.
TEST(BlockEnd, ByBlockOfTheOffsetPastTheToken) {
  const BlockEndCase cases[] = {
      {"block 0", 100, 0, {BeginRegion(101), Char('N'), kAbort}, 1},
      {"block 0 with the region open: BeginRegion alone",
       100,
       1,
       {BeginRegion(101), Char('N'), kAbort},
       1},
      {"last byte of block 0 counts as block 1",
       511,
       0,
       {BeginRegion(512), Char('N'), kAbort},
       1},
      {"last byte of block 0 with the region open",
       511,
       1,
       {kEndRegion, BeginRegion(512), Char('N'), kAbort},
       1},
      {"block 1 at 700", 700, 0, {BeginRegion(701), Char('N'), kAbort}, 1},
      {"block 1 with the region open: EndRegion, then BeginRegion",
       700,
       1,
       {kEndRegion, BeginRegion(701), Char('N'), kAbort},
       1},
      {"last byte of block 1 counts as block 2",
       1023,
       1,
       {kEndRegion, Char('N'), kAbort},
       0},
      {"block 2 at 1100 with the region open",
       1100,
       1,
       {kEndRegion, Char('N'), kAbort},
       0},
      {"block 2 with no region open reports nothing", 1100, 0, {Char('N'), kAbort}, 0},
      {"last byte of block 2 ends the document", 1535, 0, {kEndOfDocument}, 0},
      {"block 3 at 2000 ends the document", 2000, 0, {kEndOfDocument}, 0},
      {"the region stays open at the end of the document", 2000, 1, {kEndOfDocument}, 1},
      {"a far block ends the document", 70000, 0, {kEndOfDocument}, 0},
  };
  for (const BlockEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t resume = c.at / 100 * 100;
    const uint32_t next_block = (c.at + 1) / 512 * 512 + 512;
    ByteString doc = Repeat(kPad, next_block + 1);
    doc[0] = 0x11;
    Put(doc, resume, Repeat(0x00, c.at - resume));
    doc[c.at] = 0xDE;
    doc[next_block] = 'N';
    Session s(doc);
    ASSERT_EQ(s.Open(), 0);
    SaveData save = s.GetData();
    save.ResumeOffset = resume;
    save.RegionOpen = c.region_before;
    s.SetData(save);
    ASSERT_EQ(Module().StreamSeek(s.stream, s.proc), 0);

    uint16_t result = 0xBEEF;
    const ReadOutcome outcome = s.Read(&result);
    EXPECT_EQ(WithoutAnnouncements(s.recorder.calls), c.expected);
    EXPECT_EQ(s.GetData().RegionOpen, c.region_after);
    if (c.expected.back() == kEndOfDocument) {
      EXPECT_EQ(outcome, ReadOutcome::kReturned);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(s.Tell(), c.at + 1);
    }
  }
}

TEST(BlockEnd, CallAfterTheEndOfTheDocumentDecodesOn) {
  Session s(Document({.header = B("\xDE"),
                      .footer = B("\xDE"),
                      .body = B("A\xDE"
                                "B")}));
  s.Open();
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  EXPECT_EQ(WithoutAnnouncements(s.recorder.calls),
            Trace({BeginRegion(513), kEndRegion, Char('A'), kEndOfDocument}));
  s.recorder.calls.clear();
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(WithoutAnnouncements(s.recorder.calls), Trace({Char('B'), kAbort}));
}

}  // namespace
}  // namespace owtest
