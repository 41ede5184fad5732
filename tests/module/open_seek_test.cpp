// VwStreamOpen and VwStreamSeek: the file-information record, the starting
// state, result codes, where the reader stands afterwards, and that neither
// calls a routine.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

uint16_t Seek(Session& s) { return Module().StreamSeek(s.stream, s.proc); }

// Compares field by field, so that a failure names the field that differs.
void ExpectSaveData(const SaveData& save, const SaveData& expected) {
  EXPECT_EQ(save.ResumeOffset, expected.ResumeOffset);
  EXPECT_EQ(save.RulerOffset, expected.RulerOffset);
  EXPECT_EQ(save.LineSpacing, expected.LineSpacing);
  EXPECT_EQ(save.FontIndex, expected.FontIndex);
  EXPECT_EQ(save.RegionOpen, expected.RegionOpen);
  EXPECT_EQ(save.AttrFlags, expected.AttrFlags);
  EXPECT_EQ(save.LineStartColumn, expected.LineStartColumn);
  EXPECT_EQ(save.CharHeight, expected.CharHeight);
}

// The state after an open: font 1, height 24 and everything else zero, apart from the spacing,
// which comes from the ruler.
SaveData Starting(uint16_t spacing) { return {0, 0, spacing, 1, 0, 0, 0, 24}; }

TEST(Open, FillsTheFileInformationRecordExactly) {
  // A null record is accepted: the result, the position and the starting state must be the same as
  // with one.
  for (bool with_record : {true, false}) {
    SCOPED_TRACE(with_record ? "record" : "null record");
    uint8_t info[64];
    std::memset(info, 0xA5, sizeof info);
    Session s(TextDocument(B("A"), Ruler('W', {3})));
    ASSERT_EQ(s.Open(with_record ? info : nullptr), 0);
    EXPECT_EQ(s.Tell(), 512u);
    EXPECT_TRUE(s.recorder.calls.empty());
    ExpectSaveData(s.GetData(), Starting(360));
    if (!with_record) continue;
    // Bytes 0 to 7 are fixed, bytes 24 to 36 hold the 12-character name and its NUL, and the gap
    // at 8 to 23 and the tail from 37 on must keep their fill.
    uint8_t expected[64];
    std::memset(expected, 0xA5, sizeof expected);
    const uint8_t words[8] = {120, 0, 0, 0, 0x00, 0x01, 0x01, 0x00};
    std::memcpy(expected, words, sizeof words);
    std::memcpy(expected + 24, "OfficeWriter", 13);
    EXPECT_EQ(ByteString(info, info + 64), ByteString(expected, expected + 64));
  }
}

// The first character of a ruler selects the spacing, and it takes effect even if the ruler is
// then cut off: the fourth case fails with 9 but has 720. With no byte to read, the spacing is
// 240. The reader ends at 512 in each case, even when the file is shorter.
TEST(Open, ResultStartingStateAndPosition) {
  const struct {
    const char* name;
    ByteString doc;
    uint16_t result;
    uint16_t spacing;
  } cases[] = {
      {"complete ruler", TextDocument(B("A"), Ruler('Q', {4})), 0, 60},
      {"ruler that ends with the data", B("2\x11"), 0, 480},
      {"file of 512 bytes", TextDocument({}, Ruler('H')), 0, 120},
      {"data ends inside the ruler", B("3\x10\x10"), 9, 720},
      {"empty file", {}, 9, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.doc);
    EXPECT_EQ(s.Open(), c.result);
    EXPECT_EQ(s.Tell(), 512u);
    EXPECT_TRUE(s.recorder.calls.empty());
    ExpectSaveData(s.GetData(), Starting(c.spacing));
  }
}

// A cut-off initial ruler leaves the stops it found uncounted.
TEST(Open, CutOffRulerAnnouncesNoStops) {
  Session s(B("3\x10\x10"));
  ASSERT_EQ(s.Open(), 9);
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(s.recorder.calls, Join({Announcements({.spacing = 720}), {kAbort}}));
}

// Opening again starts the state over and reads the ruler where the reader
// stands.
TEST(Open, AgainStartsOverFromTheReadersPosition) {
  // The text before the second ruler is five bytes long, so the read that stops at its paragraph
  // end leaves the reader at 512 + 5 = 517, exactly on that ruler.
  Session s(TextDocument(Join({B("\x13\x9F\x35"
                                 "A\x11"),
                               Ruler('W', {2})})));
  s.Open();
  // One stopping answer for each of the two reads below.
  s.recorder.break_answer = Answers({1, 1});
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  ASSERT_EQ(s.Tell(), 517u);
  s.recorder.calls.clear();
  ASSERT_EQ(s.Open(), 0);
  EXPECT_EQ(s.Tell(), 512u);
  SaveData expected = Starting(360);
  // The open records where it found the reader, although it then moves to 512. RulerOffset stays 0
  // even though the ruler was read at 517.
  expected.ResumeOffset = 517;
  ExpectSaveData(s.GetData(), expected);
  EXPECT_TRUE(s.recorder.calls.empty());
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  // The spacing and stop are those of the ruler at 517. The attribute and font codes come after
  // default announcements, which shows that the first read left nothing behind.
  EXPECT_EQ(s.recorder.calls, Join({Announcements({.spacing = 360, .stops = {2}}),
                                    {Attr(2, 1), Font(4), Char('A'), kBreak}}));
}

// Without VwSetData the seek goes back to where VwStreamOpen found the
// reader, offset 0, however far decoding went, with the ruler decoding read
// last. From offset 0 the initial ruler and a block end in block 0 are text.
TEST(Seek, WithoutSetDataGoesBackToWhereOpenFoundTheReader) {
  // The initial ruler area holds more than a ruler: after the paragraph end that closes it come a
  // character and a block end, which only decoding from offset 0 can meet.
  ByteString doc = Document({.ruler = B("\x11"
                                        "Q\xDE"),
                             .header = Join({B("\xB3"), Ruler('W', {2}), B("\xDE")}),
                             .footer = B("\xDE"),
                             .body = B("B\xDE")});
  Session s(doc);
  s.Open();
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  // The header text starts at 512 with the byte B3, so its ruler is at 513.
  EXPECT_EQ(s.GetData().RulerOffset, 513u);
  s.recorder.calls.clear();
  ASSERT_EQ(Seek(s), 0);
  EXPECT_EQ(s.Tell(), 0u);
  EXPECT_TRUE(s.recorder.calls.empty());
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  // The announcements already carry spacing 360 and stop 2 from the ruler at 513, although
  // decoding begins at offset 0. The ruler and the position are restored independently of each
  // other.
  EXPECT_EQ(
      s.recorder.calls,
      Join({Announcements({.spacing = 360, .stops = {2}}),
            {kBreak, Char('Q'), BeginRegion(3), Spacing(360)},
            TabStops({2}),
            {kEndRegion, BeginRegion(518), kEndRegion, Char('B'), kEndOfDocument}}));
}

TEST(Seek, RestoresTheRulerAndMovesToTheResumeOffset) {
  const std::vector<int> five = {10, 20, 30, 40, 50};
  // In the cut-off case the bytes after the spacing character put stops at columns 1 and 3. They
  // overwrite the first two of the five stops in place while the count stays five, giving 1, 3,
  // 30, 40, 50. A ruler beyond the data supplies nothing, so stops and spacing both stay.
  const struct {
    const char* name;
    uint32_t ruler_offset;
    uint16_t result;
    uint32_t spacing;
    std::vector<int> stops;
  } cases[] = {
      {"ruler in the text", 600, 0, 480, {3}},
      {"initial ruler again", 0, 0, 240, five},
      {"ruler cut off: stops found, count kept", 700, 9, 720, {1, 3, 30, 40, 50}},
      {"ruler beyond the data: spacing of the record kept", 5000, 9, 60, five},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteString doc = TextDocument({}, Ruler('.', {10, 20, 30, 40, 50}));
    Put(doc, 600, Ruler('2', {3}));
    Put(doc, 700, B("3\x10.\x10"));
    Session s(doc);
    s.Open();
    // The spacing 60 differs from that of the three rulers that can be read, so a restored spacing
    // cannot be mistaken for the one in the record.
    SaveData save = {1024, c.ruler_offset, 60, 7, 1, 0x04, 0, 30};
    s.SetData(save);
    EXPECT_EQ(Seek(s), c.result);
    EXPECT_EQ(s.Tell(), 1024u);
    EXPECT_TRUE(s.recorder.calls.empty());
    // Spacing is the only field a seek may change; the rest must read back as set, even when the
    // seek returns 9.
    save.LineSpacing = static_cast<uint16_t>(c.spacing);
    ExpectSaveData(s.GetData(), save);
    // Decoding resumes at 1024, past the data.
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    // Attributes, height and font come from the record, while spacing and stops come from the
    // restored ruler.
    EXPECT_EQ(s.recorder.calls, Join({Announcements({.attr_flags = 0x04,
                                                     .spacing = c.spacing,
                                                     .stops = c.stops,
                                                     .height = 30,
                                                     .font = 7}),
                                      {kAbort}}));
  }
}

// Stream entry points given no reader or no instance return 9 and do
// nothing: no host call, no routine call, no record written.
TEST(StreamEntryPoints, RefuseANullReaderOrInstance) {
  Session s(TextDocument(B("A")));
  ASSERT_EQ(s.Open(), 0);
  SaveData save = s.GetData();
  // Makes the resume offset differ from the current position, so a seek that did move the reader
  // would show as 513 instead of 512.
  save.ResumeOffset = 513;
  s.SetData(save);
  // Opening has already called the host, so the log must be emptied before the calls under test.
  s.io.ClearLog();
  uint8_t info[40];
  std::memset(info, 0xA5, sizeof info);
  const ModuleExports& m = Module();
  EXPECT_EQ(m.StreamOpen(nullptr, 0, 0, info, s.proc), 9);
  EXPECT_EQ(m.StreamOpen(s.stream, 0, 0, info, nullptr), 9);
  EXPECT_EQ(m.StreamSeek(nullptr, s.proc), 9);
  EXPECT_EQ(m.StreamSeek(s.stream, nullptr), 9);
  EXPECT_EQ(m.StreamRead(nullptr, s.proc), 9);
  EXPECT_EQ(m.StreamRead(s.stream, nullptr), 9);
  EXPECT_EQ(ByteString(info, info + sizeof info), Repeat(0xA5, sizeof info));
  EXPECT_TRUE(s.io.log().empty()) << ToString(s.io.log());
  EXPECT_TRUE(s.recorder.calls.empty());
  EXPECT_EQ(s.Tell(), 512u);
  ExpectSaveData(s.GetData(), save);
}

}  // namespace
}  // namespace owtest
