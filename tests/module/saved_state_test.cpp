// The 20-byte SaveData record: its byte layout through VwGetData and
// VwSetData, the state every call announces from it, and its fields as a
// routine sees them while it is being called.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

ByteString GetBytes(Session& s) {
  uint8_t buffer[40];
  std::memset(buffer, 0xEE, sizeof buffer);
  Module().GetData(buffer + 3, s.proc);  // no alignment needed
  EXPECT_EQ(ByteString(buffer, buffer + 3), Repeat(0xEE, 3));
  EXPECT_EQ(ByteString(buffer + 23, buffer + 40), Repeat(0xEE, 17));
  return ByteString(buffer + 3, buffer + 23);
}

void SetBytes(Session& s, const ByteString& record) {
  uint8_t buffer[21];
  std::memcpy(buffer + 1, record.data(), 20);
  Module().SetData(buffer + 1, s.proc);
}

TEST(SavedState, LayoutAfterOpen) {
  Session s(TextDocument({}, Ruler('Q', {2})));
  s.Open();
  EXPECT_EQ(GetBytes(s),
            ByteString({0, 0, 0, 0, 0, 0, 0, 0, 60, 0, 1, 0, 0, 0, 0, 0, 0, 0, 24, 0}));
}

// A record built byte by byte: ResumeOffset 514, RulerOffset 100,
// LineSpacing 300, FontIndex 0x1234, RegionOpen 0, AttrFlags 0x0006,
// LineStartColumn 3, CharHeight 48.
const ByteString kRecord = {0x02, 0x02, 0, 0, 100,  0, 0, 0, 0x2C, 0x01,
                            0x34, 0x12, 0, 0, 0x06, 0, 3, 0, 48,   0};

TEST(SavedState, RecordIsReadLittleEndian) {
  ByteString doc = TextDocument(B("\x1A\x7F"
                                  "A"),
                                Ruler('Q', {2}));
  Put(doc, 100, Ruler('2'));
  Session s(doc);
  s.Open();
  SetBytes(s, kRecord);
  EXPECT_EQ(GetBytes(s), kRecord);
  EXPECT_TRUE(s.recorder.calls.empty());

  // Without a seek: the stops of the ruler read at open stay, and the line
  // starts at column 3, beyond stop 2.
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  const Announced restored = {
      .attr_flags = 6, .spacing = 300, .height = 48, .font = 0x1234};
  Announced with_stop = restored;
  with_stop.stops = {2};
  EXPECT_EQ(s.recorder.calls,
            Join({Announcements(with_stop),
                  {Indent(4 * 144), kBreak, kIndentOff, Char('A'), kAbort}}));

  // With a seek: the ruler at offset 100, decoding from offset 514.
  SetBytes(s, kRecord);
  ASSERT_EQ(Module().StreamSeek(s.stream, s.proc), 0);
  EXPECT_EQ(s.Tell(), 514u);
  s.recorder.calls.clear();
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  Announced after_seek = restored;
  after_seek.spacing = 480;
  EXPECT_EQ(s.recorder.calls, Join({Announcements(after_seek), {Char('A'), kAbort}}));
}

TEST(SavedState, OpeningAnnouncements) {
  const struct {
    uint16_t attr_flags;
    Trace attributes;
  } cases[] = {
      {0x0006, {Attr(2, 1), Attr(4, 1)}},
      {0x0018, {Attr(2, 0), Attr(4, 0)}},
      {0x001E, {Attr(2, 1), Attr(4, 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr_flags);
    Session s(TextDocument({}, Ruler('W', {8, 16})));
    s.Open();
    SaveData save = s.GetData();
    save.AttrFlags = c.attr_flags;
    s.SetData(save);
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(s.recorder.calls,
              Join({c.attributes,
                    {Spacing(360), kIndentOff, kAlignLeft, "EmitProperty 21 0 0 0",
                     "EmitTabStop 1 0 1152", "EmitTabStop 1 0 2304",
                     "EmitProperty 23 0 0 0", "EmitCharHeight 24", Font(1), kAbort}}));
  }
}

// Bits the decoder does not use are ignored and left in place.
TEST(SavedState, OtherAttributeBitsStay) {
  Session s(TextDocument(B("\x13\x19")));
  s.Open();
  SaveData save = s.GetData();
  save.AttrFlags = 0xFFE1;
  s.SetData(save);
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(s.recorder.calls, Join({Announcements({.attr_flags = 0xFFE1}),
                                    {Attr(2, 1), Attr(10, 1), kAbort}}));
  EXPECT_EQ(s.GetData().AttrFlags, 0xFFF3);
}

// Every field is changed before the call that reports the change.
TEST(SavedState, FieldsAsRoutinesSeeThem) {
  enum Field { kRulerOffset, kFontIndex, kRegionOpen, kAttrFlags, kLineStartColumn };
  const auto value = [](const SaveData& d, Field f) -> uint32_t {
    switch (f) {
      case kRulerOffset:
        return d.RulerOffset;
      case kFontIndex:
        return d.FontIndex;
      case kRegionOpen:
        return d.RegionOpen;
      case kAttrFlags:
        return d.AttrFlags;
      case kLineStartColumn:
        return d.LineStartColumn;
    }
    return 0;
  };
  struct Seen {
    std::string line;  // the next call with this line, in order
    Field field;
    uint32_t value;
  };
  // 512: 0x13, 0x9F 0x35, 0x13; 516: 0xB3, ruler "2...<stop>" from 517;
  // 523: 0x1A 0x7F; 525: 0xDE. 1024: 0xDE.
  const ByteString doc = Document(
      {.ruler = Ruler('.', {6}),
       .header = Join({B("\x13\x9F\x35\x13\xB3"), Ruler('2', {4}), B("\x1A\x7F\xDE")}),
       .footer = B("\xDE")});
  const struct {
    const char* name;
    uint16_t region_before;
    uint16_t line_start_before;
    std::vector<Seen> seen;
  } cases[] = {
      {"region closed",
       0,
       0,
       {{Attr(2, 1), kAttrFlags, 0x02},
        {Font(4), kFontIndex, 4},
        {Attr(2, 0), kAttrFlags, 0},
        {Spacing(480), kRulerOffset, 517},
        {Indent(720), kLineStartColumn, 0},
        {kBreak, kLineStartColumn, 5},
        {kIndentOff, kLineStartColumn, 0},
        {BeginRegion(526), kRegionOpen, 1},
        {kEndRegion, kRegionOpen, 0}}},
      {"region open, line starting at column 7",
       1,
       7,
       {{"EmitFont 1", kLineStartColumn, 0},  // the announcements
        {Indent(8 * 144), kLineStartColumn, 0},
        {kBreak, kLineStartColumn, 8},
        {kIndentOff, kLineStartColumn, 0},
        {kEndRegion, kRegionOpen, 1},  // block 1: still the earlier value
        {BeginRegion(526), kRegionOpen, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(doc);
    s.Open();
    SaveData save = s.GetData();
    save.RegionOpen = c.region_before;
    save.LineStartColumn = c.line_start_before;
    s.SetData(save);
    std::vector<std::pair<std::string, SaveData>> snapshots;
    s.recorder.after_call = [&](const std::string& line) {
      snapshots.emplace_back(line, s.GetData());
    };
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    size_t i = 0;
    for (const Seen& seen : c.seen) {
      SCOPED_TRACE(seen.line);
      while (i < snapshots.size() && snapshots[i].first != seen.line) ++i;
      ASSERT_LT(i, snapshots.size());
      EXPECT_EQ(value(snapshots[i].second, seen.field), seen.value);
      ++i;
    }
  }
}

}  // namespace
}  // namespace owtest
