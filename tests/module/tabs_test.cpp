// The tab search of 0x10 and 0x1A: the stops still open on the line, the
// 8-bit column it compares, and the 16-bit signed move to the target.
#include <gtest/gtest.h>

#include "tests/module/decode_case.h"

namespace owtest {
namespace {

// Indent tab then line end: reports the indent tab's column.
const ByteString kIndentLine = B("\x1A\x7F");
// A column is 144 twips wide, so column 9 is reported as 1296. The indent tab itself moves the
// column before it is reported: with no stop ahead, a line standing at column 18 gives
// IndentLine(19).
Trace IndentLine(uint32_t column) { return {Indent(column * 144), kBreak, kIndentOff}; }

// Each character advances the column by one, so Text(n) at the start of a line puts the next tab
// at column n.
ByteString Text(size_t characters) { return Repeat('A', characters); }
Trace TextCalls(size_t characters) { return RepeatLine(Char('A'), characters); }

// A tab that finds a stop ends one column past it, so stop 8 gives 9. The tab itself does not
// report where it landed, so a kIndentLine after it makes the column visible: from 9 with stop 16
// open it would give 17, and with no stop left 10.
TEST(Tabs, SearchAndMove) {
  const ByteString stops_8_16 = Ruler('.', {8, 16});
  const ByteString stop_8 = Ruler('.', {8});
  // The large columns are chosen for their arithmetic. 260 compares as 260 - 256 = 4 and finds
  // stop 8, but the target lies behind, so the tab moves by two to 262 and the indent tab by one
  // to 263. From 40000 the move to 0 is -40000, which wraps to +25536 in 16 bits and so counts as
  // ahead; the column becomes 1. From 32767 the indent tab reaches 32768, which is negative as a
  // signed value, so only the break is reported.
  const DecodeCase cases[] = {
      {"tab to stop 8, characters, paragraph end resets the line",
       TextDocument(Join({B("A\x10"
                            "B\x11"),
                          kIndentLine}),
                    stops_8_16),
       Join({{Char('A'), kTab, Char('B'), kBreak}, IndentLine(9), {kAbort}})},
      {"after a tab to stop 8 the column is 9",
       TextDocument(Join({B("A\x10"
                            "B"),
                          Text(8), kIndentLine}),
                    stops_8_16),
       // Column 18 lies beyond the last stop: the indent tab moves it by one.
       Join({{Char('A'), kTab, Char('B')}, TextCalls(8), IndentLine(19), {kAbort}})},
      {"0x1E closes stop 8, so the tab goes on to 16",
       TextDocument(Join({B("\x1E\x10"), kIndentLine}), stops_8_16),
       Join({{kTab, kTab}, IndentLine(18), {kAbort}})},
      {"stop 2 lies behind column 5 and is passed over",
       TextDocument(Join({Text(5), B("\x10"), kIndentLine}), Ruler('.', {2, 8})),
       Join({TextCalls(5), {kTab}, IndentLine(10), {kAbort}})},
      {"no stop beyond column 12: tab moves by two",
       TextDocument(Join({Text(12), B("\x10"), kIndentLine}), stop_8),
       Join({TextCalls(12), {kTab}, IndentLine(15), {kAbort}})},
      {"no stop beyond column 12: indent tab moves by one",
       TextDocument(Join({Text(12), kIndentLine}), stop_8),
       Join({TextCalls(12), IndentLine(13), {kAbort}})},
      {"no stops at all", TextDocument(Join({B("\x10\x10\x1A"), kIndentLine})),
       Join({{kTab, kTab}, IndentLine(6), {kAbort}})},
      {"column 260 compares as 4 and finds stop 8, which lies behind it",
       TextDocument(Join({Text(260), B("\x10"), kIndentLine}), stop_8),
       Join({TextCalls(260), {kTab}, IndentLine(263), {kAbort}})},
      {"column 260: the stop found closes it, which shows once the column wraps",
       // Column 33024 compares as 0; the move to stop 9 wraps the column.
       TextDocument(
           Join({Text(260), B("\x10"), Text(33024 - 262), B("\x10"), kIndentLine}),
           Ruler('.', {8, 9, 20})),
       Join({TextCalls(260),
             {kTab},
             TextCalls(33024 - 262),
             {kTab},
             IndentLine(21),
             {kAbort}})},
      {"0x1E does not open more stops than the ruler has, seen after a longer ruler",
       TextDocument(
           Join({B("\x1E\x1E\x1E\xB3"), Ruler('.', {5, 6, 50}), B("\x10"), kIndentLine}),
           Ruler('.', {30, 40})),
       Join({{kTab, kTab, kTab, Spacing(240)},
             TabStops({5, 6, 50}),
             {kTab},
             IndentLine(52),
             {kAbort}})},
      {"a ruler of more than 256 columns: stop 270 compares as 14, after stop 20",
       TextDocument(Join({Text(10), B("\x10"), kIndentLine}), Ruler('.', {20, 270})),
       Join({TextCalls(10), {kTab}, IndentLine(22), {kAbort}})},
      {"column 32766: the indent tab records 32767",
       TextDocument(Join({Text(32766), kIndentLine})),
       Join({TextCalls(32766), IndentLine(32767), {kAbort}})},
      {"column 32767: the recorded column is negative, no indent",
       TextDocument(Join({Text(32767), kIndentLine, kIndentLine})),
       Join({TextCalls(32767), {kBreak}, IndentLine(1), {kAbort}})},
      {"column 40000: target 0 lies ahead in 16-bit signed terms (indent tab)",
       TextDocument(Join({Text(40000), kIndentLine})),
       Join({TextCalls(40000), IndentLine(1), {kAbort}})},
      {"column 40000: the same for the tab",
       TextDocument(Join({Text(40000), B("\x10"), kIndentLine})),
       Join({TextCalls(40000), {kTab}, IndentLine(2), {kAbort}})},
      {"a ruler in mid-line keeps the closed stops closed until the line ends",
       TextDocument(Join({B("\x10\x10\x10\xB3"), Ruler('.', {20}), B("\x10\x1A\x11\x10"),
                          kIndentLine}),
                    Ruler('.', {2, 4, 6})),
       Join({{kTab, kTab, kTab, Spacing(240)},
             TabStops({20}),
             {kTab, Indent(10 * 144), kBreak, kIndentOff, kTab},
             IndentLine(22),
             {kAbort}})},
  };
  // Each expected trace ends in kAbort because the text stops without a closing 0xDE, so the read
  // runs into the end of the data.
  for (const DecodeCase& c : cases) ExpectOneRead(c);
}

}  // namespace
}  // namespace owtest
