// Paragraph end 0x11 and line ends 0x7F / 0xC1: indents, alignment, the
// break answer and the stop rule.
#include <gtest/gtest.h>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

// Changes one field and writes the rest back as read, so the case differs from the others only in
// the open region.
void OpenRegion(Session& s) {
  SaveData save = s.GetData();
  save.RegionOpen = 1;
  s.SetData(save);
}

TEST(LineEnds, IndentsAnswersAndRegions) {
  const ByteString stop_4 = Ruler('.', {4});
  // Each case lists its name, document and expected calls, then optionally the answers to the
  // breaks and a preparing step. Indents are columns times 144: a stop at 4 leads to column 5,
  // hence 720. With no stop ahead the indent moves one column on, so from column 5 it gives 6 *
  // 144 = 864, and from column 0 without stops it gives 144.
  const DecodeCase cases[] = {
      {"indented line end: the next line starts at the indent, the one after at 0",
       TextDocument(B("\x1A\x7F\x1A\x7F\x7F\x1A\x11"), stop_4),
       {Indent(720), kBreak, kIndentOff,  // stop 4: column 5
        Indent(864), kBreak, kIndentOff,  // from column 5 no stop lies ahead
        kBreak,                           // this line started at column 6
        Indent(720), kBreak, kIndentOff,  // the next one at 0 again
        kAbort}},
      {"indented paragraph end: the next line starts at 0",
       TextDocument(B("\x1A\x11\x1A\x7F"), stop_4),
       {Indent(720), kBreak, kIndentOff, Indent(720), kBreak, kIndentOff, kAbort}},
      {"indented soft line end",
       TextDocument(B("\x1A\xC1"), stop_4),
       {Indent(720), kBreak, kSoftLineEnd, kIndentOff, kAbort}},
      {"indent with alignment at a paragraph end",
       TextDocument(B("\x04\x1A\x11"), stop_4),
       {kAlignCentre, Indent(720), kBreak, kIndentOff, kAlignLeft, kAbort}},
      {"answers other than 1 go on",
       TextDocument(B("\x11"
                      "A\x7F"
                      "B\xC1"
                      "C")),
       {kBreak, Char('A'), kBreak, Char('B'), kBreak, kSoftLineEnd, Char('C'), kAbort},
       {2, 0xFFFF, 0x100}},
      {"answer 1 while a region is open goes on",
       TextDocument(B("\x11"
                      "A\xC1\x1A\x7F"
                      "B")),
       {kBreak, Char('A'), kBreak, kSoftLineEnd, Indent(144), kBreak, kIndentOff,
        Char('B'), kAbort},
       {1, 1, 1},
       OpenRegion},
      {"answer 1 stops at a paragraph end",
       TextDocument(B("A\x11"
                      "B")),
       {Char('A'), kBreak},
       {1}},
      {"answer 1 stops at a line end",
       TextDocument(B("A\x7F"
                      "B")),
       {Char('A'), kBreak},
       {1}},
      {"answer 1 at a soft line end: its character comes before the return",
       TextDocument(B("A\xC1"
                      "B")),
       {Char('A'), kBreak, kSoftLineEnd},
       {1}},
      {"a stopped indented paragraph end skips the indent and alignment steps",
       TextDocument(B("\x04\x1A\x11"
                      "B"),
                    stop_4),
       {kAlignCentre, Indent(720), kBreak},
       {1}},
  };
  for (const DecodeCase& c : cases) ExpectOneRead(c);
}

// After a stop the reader stands just past the break, and the next call
// decodes from there with fresh working values.
TEST(LineEnds, NextCallGoesOnAfterTheStoppingBreak) {
  const ByteString stop_4 = Ruler('.', {4});
  const struct {
    const char* name;
    ByteString doc;
    // Text starts at 512, so a character and its break end at 514, and the three bytes 04 1A 11
    // end at 515.
    uint32_t offset_after_stop;
    Trace second_call;  // after its announcements
  } cases[] = {
      {"paragraph end",
       TextDocument(B("A\x11"
                      "B")),
       514,
       {Char('B'), kAbort}},
      {"line end",
       TextDocument(B("A\x7F"
                      "B")),
       514,
       {Char('B'), kAbort}},
      {"soft line end reports no second character",
       TextDocument(B("A\xC1"
                      "B")),
       514,
       {Char('B'), kAbort}},
      {"indent and alignment end with the call",
       TextDocument(B("\x04\x1A\x11\x1A\x7F\x11"), stop_4),
       515,
       {Indent(720), kBreak, kIndentOff, kBreak, kAbort}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.doc);
    s.Open();
    // Only the first break is answered with 1. The second call in the last case passes two breaks
    // and still runs on to the abort.
    s.recorder.break_answer = Answers({1});
    // A value the call is not expected to give, so the 0 checked below must have been stored by
    // it.
    uint16_t result = 0xBEEF;
    ASSERT_EQ(s.Read(&result), ReadOutcome::kReturned);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(s.Tell(), c.offset_after_stop);
    // Leaves only the calls of the second read for the comparison.
    s.recorder.calls.clear();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    // Every read first announces the current state, which is not the subject here. In the last
    // case the final paragraph end brings a break but no return to left alignment, because the
    // centring ended with the first call.
    EXPECT_EQ(WithoutAnnouncements(s.recorder.calls), c.second_call);
  }
}

}  // namespace
}  // namespace owtest
