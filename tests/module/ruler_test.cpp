// Rulers read at open, after a ruler token in the text and at a seek: the
// line-spacing code, the stops, the 251-stop limit and data that ends early.
#include <gtest/gtest.h>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

struct RulerCase {
  const char* name;
  ByteString ruler;
  uint32_t spacing;
  std::vector<int> stops;
  Trace rest_as_text = {};  // what the text token sees of the ruler's remainder
};

std::vector<int> Columns(int from, int count) {
  std::vector<int> columns;
  for (int c = from; c < from + count; ++c) columns.push_back(c);
  return columns;
}

const RulerCase kRulers[] = {
    {"code 2", Ruler('2'), 480, {}},
    {"code 3", Ruler('3'), 720, {}},
    {"code H", Ruler('H'), 120, {}},
    {"code Q", Ruler('Q'), 60, {}},
    {"code W", Ruler('W'), 360, {}},
    {"lower-case h is no code", Ruler('h'), 240, {}},
    {"lower-case q is no code", Ruler('q'), 240, {}},
    {"lower-case w is no code", Ruler('w'), 240, {}},
    {"other code byte", Ruler('1'), 240, {}},
    {"two stops", B("W.\x10..\x10\x11"), 360, {2, 5}},
    {"first byte 0x10 is a stop at column 0", B("\x10\x11"), 240, {0}},
    {"first byte 0x11 ends the ruler", B("\x11"), 240, {}},
    {"a stop at index 300 has column 44",
     Join({Repeat('.', 300), B("\x10\x11")}),
     240,
     {44}},
    {"300 stops: the first 251 are read", Join({Repeat(0x10, 300), B("\x11")}), 240,
     Columns(0, 251), Join({RepeatLine(kTab, 49), {kBreak}})},
};

TEST(Ruler, AtOpen) {
  for (const RulerCase& c : kRulers) {
    SCOPED_TRACE(c.name);
    Session s(TextDocument(B("A"), c.ruler));
    ASSERT_EQ(s.Open(), 0);
    EXPECT_EQ(s.Tell(), 512u);
    EXPECT_EQ(s.GetData().LineSpacing, c.spacing);
    EXPECT_TRUE(s.recorder.calls.empty());
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(s.recorder.calls,
              Join({Announcements({.spacing = c.spacing, .stops = c.stops}),
                    {Char('A'), kAbort}}));
  }
}

TEST(Ruler, AfterARulerToken) {
  for (const RulerCase& c : kRulers) {
    SCOPED_TRACE(c.name);
    Session s(TextDocument(Join({B("\xB3"), c.ruler, B("A")})));
    s.Open();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(WithoutAnnouncements(s.recorder.calls), Join({{Spacing(c.spacing)},
                                                            TabStops(c.stops),
                                                            c.rest_as_text,
                                                            {Char('A'), kAbort}}));
    EXPECT_EQ(s.GetData().RulerOffset, 513u);
  }
}

TEST(Ruler, AtASeek) {
  for (const RulerCase& c : kRulers) {
    SCOPED_TRACE(c.name);
    ByteString doc = TextDocument(B("A"));
    Put(doc, 100, c.ruler);
    Session s(doc);
    s.Open();
    SaveData save = s.GetData();
    save.RulerOffset = 100;
    save.ResumeOffset = 512;
    s.SetData(save);
    ASSERT_EQ(Module().StreamSeek(s.stream, s.proc), 0);
    EXPECT_EQ(s.Tell(), 512u);
    EXPECT_TRUE(s.recorder.calls.empty());
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(s.recorder.calls,
              Join({Announcements({.spacing = c.spacing, .stops = c.stops}),
                    {Char('A'), kAbort}}));
  }
}

constexpr int kMaxStops = 251;

// A ruler longer than the 2 KB read buffer, with a stop every 11 columns:
// the stops on both sides of the refill are found, the 251st ends the
// ruler, and what follows it is text.
TEST(Ruler, LongerThanTheReadBuffer) {
  ByteString cell = Join({Repeat('.', 10), B("\x10")});
  ByteString ruler;
  for (int i = 0; i < 260; ++i) ruler = Join({ruler, cell});
  std::vector<int> stops;
  for (int k = 0; k < kMaxStops; ++k) stops.push_back((11 * k + 10) % 256);
  Trace rest;
  for (int i = 0; i < 260 - kMaxStops; ++i) {
    rest = Join({rest, RepeatLine(Char('.'), 10), {kTab}});
  }
  Session s(TextDocument(Join({B("\xB3"), ruler,
                               B("\x11"
                                 "A")})));
  s.Open();
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(WithoutAnnouncements(s.recorder.calls),
            Join({{Spacing(240)}, TabStops(stops), rest, {kBreak, Char('A'), kAbort}}));
}

// A ruler cut off in the text: the stops found are stored, but the count
// stays and nothing of the ruler is reported; the next read meets the end.
TEST(Ruler, CutOffInTheText) {
  const std::vector<int> five = {10, 20, 30, 40, 50};
  const struct {
    const char* name;
    ByteString ruler_part;
    uint32_t spacing;
    std::vector<int> stops_then;
  } cases[] = {
      {"after the code and two stops", B("3\x10.\x10"), 720, {1, 3, 30, 40, 50}},
      {"before the code byte", {}, 480, five},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(
        TextDocument(Join({B("\xB3"), c.ruler_part}), Ruler('2', {10, 20, 30, 40, 50})));
    s.Open();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(WithoutAnnouncements(s.recorder.calls),
              Join({TabStops(c.stops_then), {kAbort}}));
    EXPECT_EQ(s.GetData().RulerOffset, 513u);
    s.recorder.calls.clear();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(
        s.recorder.calls,
        Join({Announcements({.spacing = c.spacing, .stops = c.stops_then}), {kAbort}}));
  }
}

}  // namespace
}  // namespace owtest
