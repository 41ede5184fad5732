// Each kind of token, decoded from text at offset 512 after an empty ruler.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

// An indent tab and a line end: with no stop beyond the column, the indent
// reported is (column + 1) x 144, which shows the column the text left.
const ByteString kColumnProbe = B("\x1A\x7F");
// The probe's two bytes leave these three calls in the trace. For column 2 the indent is (2 + 1) x
// 144 = 432.
Trace ProbedColumn(uint32_t column) {
  return {Indent((column + 1) * 144), kBreak, kIndentOff};
}

TEST(TokenDecoder, EachTokenKind) {
  // Each expected trace ends in kAbort because the data runs out within the one read. Font numbers
  // are the operand minus 0x31: 0x33 gives 2, 0x30 wraps to 0xFFFF, and an operand missing at the
  // end of data counts as 0xFFFF and gives 0xFFCE. An attribute token flips its own attribute, so
  // 0x13 twice reports attribute 2 on, then off. Literals are split before letters such as A and B
  // because a hex escape takes every hex digit that follows: "\x01A" in one piece would be the
  // single byte 0x1A.
  const DecodeCase cases[] = {
      {"characters 0x20 to 0x7E", TextDocument(B(" AZ~")),
       Join({Chars(" AZ~"), {kAbort}})},
      {"nothing but the end of data", TextDocument({}), {kAbort}},
      {"literal passes any value on, 0x11 and 0xDE included",
       TextDocument(B("\x01"
                      "A"
                      "\x01\x11"
                      "\x01\xDE"
                      "\x01\x00")),
       {Char(0x41), Char(0x11), Char(0xDE), Char(0), kAbort}},
      {"literal at the end of data", TextDocument(B("\x01")), {Char(0xFFFF), kAbort}},
      {"special character", TextDocument(B("\xF0")), {kMark, kAbort}},
      {"tab without stop search", TextDocument(B("\x1E")), {kTab, kAbort}},
      {"tab", TextDocument(B("\x10")), {kTab, kAbort}},
      {"indent tab reports nothing", TextDocument(B("\x1A")), {kAbort}},
      {"paragraph end", TextDocument(B("\x11")), {kBreak, kAbort}},
      {"line end", TextDocument(B("\x7F")), {kBreak, kAbort}},
      {"soft line end", TextDocument(B("\xC1")), {kBreak, kSoftLineEnd, kAbort}},
      {"alignment, announced again after the paragraph end",
       TextDocument(B("\x04"
                      "A\x11")),
       {kAlignCentre, Char('A'), kBreak, kAlignLeft, kAbort}},
      {"alignment is dropped by a line end",
       TextDocument(B("\x04\x7F\x11")),
       {kAlignCentre, kBreak, kBreak, kAbort}},
      {"alignment is dropped by a soft line end",
       TextDocument(B("\x04\xC1\x11")),
       {kAlignCentre, kBreak, kSoftLineEnd, kBreak, kAbort}},
      {"alignment is announced again once",
       TextDocument(B("\x04\x11\x11")),
       {kAlignCentre, kBreak, kAlignLeft, kBreak, kAbort}},
      {"attribute toggles report only their own attribute",
       TextDocument(B("\x13\x13\xFE\x18\x18\x19\xFE\x19")),
       {Attr(2, 1), Attr(2, 0), Attr(4, 1), Attr(11, 1), Attr(11, 0), Attr(10, 1),
        Attr(4, 0), Attr(10, 0), kAbort}},
      {"fonts count from 0x31 and wrap below it",
       TextDocument(B("\x9F\x33\x9F\x31\x9F\x30\x9F\xFF")),
       {Font(2), Font(0), Font(0xFFFF), Font(0xFF - 0x31), kAbort}},
      {"font at the end of data", TextDocument(B("\x9F")), {Font(0xFFFF - 0x31), kAbort}},
      {"ruler", TextDocument(Join({B("\xB3"), Ruler('2', {2, 5}), B("A")})),
       Join({{Spacing(480)}, TabStops({2, 5}), {Char('A'), kAbort}})},
      {"runs report nothing",
       TextDocument(B("\x00\x00\x00"
                      "A\xFA\xFA"
                      "B\x00\xFA\x00"
                      "C")),
       Join({Chars("ABC"), {kAbort}})},
      {"run of 0xFA at the end of data",
       TextDocument(B("A\xFA\xFA")),
       {Char('A'), kAbort}},
      {"run of 0x00 at the end of data", TextDocument(B("\x00")), {kAbort}},
  };
  for (const DecodeCase& c : cases) ExpectOneRead(c);
}

// Column moves of the tokens that keep to their own position on the line.
TEST(TokenDecoder, ColumnAdvanceOfEachToken) {
  // AB puts the text at column 2 ahead of the case's bytes, and the probe shows the column they
  // leave. A tab with no stops adds 2, so the probe must find column 4, an indent of 5 x 144 =
  // 720.
  const struct {
    const char* name;
    ByteString bytes;
    // Columns the bytes add to the 2 that AB takes up, not a position on the line.
    uint32_t column;
  } cases[] = {
      {"character", B("A"), 1},
      {"literal", B("\x01\x11"), 1},
      {"special character", B("\xF0"), 1},
      {"tab without stop search", B("\x1E"), 1},
      {"tab with no stops", B("\x10"), 2},
      {"indent tab with no stops", B("\x1A"), 1},
      {"alignment", B("\x04"), 0},
      {"attribute toggles", B("\x13\xFE\x18\x19"), 0},
      {"font", B("\x9F\x33"), 0},
      {"ruler", B("\xB3\x11"), 0},
      {"runs", B("\x00\x00\xFA"), 0},
      {"values with no meaning", B("\x0D\x0A\x80\xFF"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(TextDocument(Join({B("AB"), c.bytes, kColumnProbe})));
    s.Open();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    const Trace& calls = s.recorder.calls;
    // Keeps end() - 4 below from pointing before the start of a short trace.
    ASSERT_GE(calls.size(), 4u);
    // The last call is the abort, so the three before it belong to the probe. What the case's own
    // bytes report comes earlier and is not compared here.
    EXPECT_EQ(Trace(calls.end() - 4, calls.end() - 1), ProbedColumn(2 + c.column));
  }
}

// The 143 values with no meaning: no call, no change of state or column.
TEST(TokenDecoder, ValuesWithNoMeaningAreDropped) {
  ByteString dropped;
  // An int can reach 256 and end the loop, where a uint8_t would wrap to 0 and run forever.
  for (int v = 0; v < 256; ++v) {
    static const uint8_t tokens[] = {0x00, 0x01, 0x04, 0x10, 0x11, 0x13,
                                     0x18, 0x19, 0x1A, 0x1E, 0x7F, 0x9F,
                                     0xB3, 0xC1, 0xDE, 0xF0, 0xFA, 0xFE};
    // The 95 characters and the 18 listed tokens share no value, which leaves 256 - 95 - 18 = 143.
    // The search goes by size, so the 0x00 in the list counts as an entry like the others.
    const bool token =
        (v >= 0x20 && v <= 0x7E) || std::memchr(tokens, v, sizeof tokens) != nullptr;
    if (!token) dropped.push_back(static_cast<uint8_t>(v));
  }
  ASSERT_EQ(dropped.size(), 143u);

  // The same text without the dropped values gives the state to compare against.
  Session reference(TextDocument(Join({B("A"), kColumnProbe})));
  Session s(TextDocument(Join({B("A"), dropped, kColumnProbe})));
  for (Session* session : {&reference, &s}) {
    session->Open();
    ASSERT_EQ(session->Read(), ReadOutcome::kAborted);
  }
  // After all 143 values the probe must still find column 1, an indent of 2 x 144 = 288.
  EXPECT_EQ(WithoutAnnouncements(s.recorder.calls),
            Join({{Char('A')}, ProbedColumn(1), {kAbort}}));
  // Comparing the whole struct catches a change in a field that no call in the trace would show.
  const SaveData a = reference.GetData(), b = s.GetData();
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// Attribute and font tokens leave their state for the next call to announce.
TEST(TokenDecoder, AttributesAndFontCarryOverToTheNextCall) {
  // The second 0x18 turns attribute 11 off again, so 2, 4 and 10 stay on: three bits, 0x02 + 0x04
  // + 0x10 = 0x16. The font is 0x35 - 0x31 = 4.
  Session s(TextDocument(B("\x13\xFE\x18\x19\x18\x9F\x35")));
  s.Open();
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(s.GetData().AttrFlags, 0x16);
  EXPECT_EQ(s.GetData().FontIndex, 4);
  // The trace must hold the second read alone. The data is already used up, so that read can only
  // announce the state carried over and abort.
  s.recorder.calls.clear();
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(s.recorder.calls,
            Join({Announcements({.attr_flags = 0x16, .font = 4}), {kAbort}}));
}

}  // namespace
}  // namespace owtest
