// The trace's text form: the exact lines owconvert writes, the reader taking
// back everything the writer writes, and the reader's errors.
#include "owevents/trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "owevents/routines.h"

namespace owevents {
namespace {

// The answer is set separately because MakeEvent takes just the arguments. With nullopt the line
// has no "->" part, which differs from an answer of 0.
Event Break(uint32_t kind, std::optional<uint16_t> answer) {
  Event event = MakeEvent(OW_EMIT_BREAK, {kind, 0});
  event.answer = answer;
  return event;
}

// An event holds 32-bit arguments, so the 64-bit middle value is split with its low half first:
// 0x0102030405060708 becomes 0x05060708 and 0x01020304. The text form joins them again and prints
// one number, 72623859790382856.
Event TabStop(uint32_t kind, uint64_t middle, uint32_t position) {
  return MakeEvent(OW_EMIT_TAB_STOP, {kind, static_cast<uint32_t>(middle),
                                      static_cast<uint32_t>(middle >> 32), position});
}

// Each pair is used in both directions, so line must be exactly what the writer produces and not
// merely something the reader accepts.
struct LineCase {
  Event event;
  std::string line;
};

// One line per routine of the list, and the annotations' edge cases.
const LineCase kLines[] = {
    {MakeEvent(OW_EMIT_CHAR, {65}), "EmitChar 65 'A'"},
    {MakeEvent(OW_EMIT_CHAR, {32}), "EmitChar 32 ' '"},
    {MakeEvent(OW_EMIT_CHAR, {39}), "EmitChar 39 '''"},
    {MakeEvent(OW_EMIT_CHAR, {126}), "EmitChar 126 '~'"},
    {MakeEvent(OW_EMIT_CHAR, {127}), "EmitChar 127"},
    {MakeEvent(OW_EMIT_CHAR, {31}), "EmitChar 31"},
    {MakeEvent(OW_EMIT_CHAR, {0xFFFF}), "EmitChar 65535"},
    {MakeEvent(OW_EMIT_SPECIAL_CHAR, {4}), "EmitSpecialChar 4"},
    {MakeEvent(OW_EMIT_CHAR_HEIGHT, {24}), "EmitCharHeight 24"},
    {TabStop(1, 0, 1152), "EmitTabStop 1 0 1152"},
    {TabStop(7, 0x0102030405060708u, 36720), "EmitTabStop 7 72623859790382856 36720"},
    {TabStop(1, ~uint64_t{0}, 0), "EmitTabStop 1 18446744073709551615 0"},
    {Break(1, 0), "EmitBreak 1 0 -> 0"},
    {Break(1, 1), "EmitBreak 1 0 -> 1"},
    {Break(2, std::nullopt), "EmitBreak 2 0"},
    {MakeEvent(OW_EMIT_SECTION_KIND, {0, 0, 0}), "EmitSectionKind 0 0 0"},
    {MakeEvent(OW_ABORT_READ, {9}), "AbortRead 9"},
    {MakeEvent(OW_EMIT_FONT, {65486}), "EmitFont 65486"},
    {MakeEvent(OW_EMIT_LINE_SPACING, {3, 360, 0, 0}), "EmitLineSpacing 3 360 0 0"},
    {MakeEvent(OW_BEGIN_REGION, {OW_REGION_KIND, 701, 0}),
     "BeginRegion 2685009920 701 0"},
    {MakeEvent(OW_END_REGION, {OW_REGION_KIND, OW_REGION_END_MARK}),
     "EndRegion 2685009920 4294967295"},
    {MakeEvent(OW_EMIT_PROPERTY, {8, 2, 1, 0}), "EmitProperty 8 2 1 0"},
    {MakeEvent(OW_EMIT_PROPERTY, {0xFFFFFFFF, 1, 2, 3}), "EmitProperty 4294967295 1 2 3"},
};

TEST(TraceLine, EachEventHasItsLineAndReadsBackFromIt) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FormatEvent(c.event), c.line);
    EXPECT_EQ(ParseEvent(c.line), c.event);
  }
}

// Guards the table above: a routine in kRoutines without a row in kLines fails here under its own
// name.
TEST(TraceLine, EveryRoutineOfTheListHasALine) {
  for (const RoutineInfo& routine : kRoutines) {
    const bool covered =
        std::any_of(std::begin(kLines), std::end(kLines),
                    [&](const LineCase& c) { return c.event.id == routine.id; });
    EXPECT_TRUE(covered) << routine.name;
  }
}

TEST(TraceLine, AnnotationsAndTrailingArgumentsMayBeLeftOut) {
  EXPECT_EQ(ParseEvent("EmitChar 65"), MakeEvent(OW_EMIT_CHAR, {65}));
  EXPECT_EQ(ParseEvent("EmitBreak 1 0"), Break(1, std::nullopt));
  // An argument left out reads as 0, so this equals "EmitBreak 1 0", but an answer left out stays
  // nullopt and does not become 0.
  EXPECT_EQ(ParseEvent("EmitBreak 1"), Break(1, std::nullopt));
  EXPECT_EQ(ParseEvent("EndRegion"), MakeEvent(OW_END_REGION, {}));
  EXPECT_EQ(ParseEvent("EmitTabStop 1"), TabStop(1, 0, 0));
  // Blanks around a call are ignored, including the carriage return that a file with CRLF line
  // ends leaves behind.
  EXPECT_EQ(ParseEvent("  \tEmitFont 3 \r"), MakeEvent(OW_EMIT_FONT, {3}));
  // Blank and comment lines yield no event instead of an error; this lets a written trace be read
  // back with its closing balance line.
  EXPECT_EQ(ParseEvent(""), std::nullopt);
  EXPECT_EQ(ParseEvent("   "), std::nullopt);
  EXPECT_EQ(ParseEvent("# regions balanced: 1 begun, 1 ended"), std::nullopt);
}

TEST(TraceLine, RefusesWhatIsNotACall) {
  const char* const bad[] = {
      "Emitchar 65",               // names are exact
      "EmitChar 65 66",            // one argument too many
      "EmitFont 4294967296",       // past 32 bits
      "EmitFont -1",               //
      "EmitFont 12x",              //
      "EmitChar 65 'AB'",          // one byte between the quotes
      "EmitChar 65 'A",            //
      "EmitBreak 1 0 -> 65536",    // the answer is 16 bits
      "EmitBreak 1 0 ->",          //
      "EmitFont 1 -> 0",           // only a break has an answer
      "EmitFont 1 'A'",            // only a character has one shown
      "EmitTabStop 1 0 1152 0",    //
      "BeginRegion 1 2 3 # note",  // a comment takes a line of its own
  };
  // A malformed line has to throw, because nullopt already means a line that holds no event.
  for (const char* line : bad) EXPECT_THROW(ParseEvent(line), TraceError) << line;
}

TEST(Trace, WriterIndentsRegionsAndClosesWithTheirBalance) {
  const std::vector<Event> events = {
      MakeEvent(OW_BEGIN_REGION, {OW_REGION_KIND, 513, 0}),
      MakeEvent(OW_EMIT_CHAR, {72}),
      MakeEvent(OW_BEGIN_REGION, {OW_REGION_KIND, 700, 0}),
      Break(1, 0),
      MakeEvent(OW_END_REGION, {OW_REGION_KIND, OW_REGION_END_MARK}),
      MakeEvent(OW_END_REGION, {OW_REGION_KIND, OW_REGION_END_MARK}),
      MakeEvent(OW_EMIT_CHAR, {17}),
  };
  // A begin is printed at the current depth and indents what follows by two spaces; an end steps
  // back before it is printed, so both lines of a pair align. The break is two regions deep and
  // gets four spaces.
  const std::string expected =
      "BeginRegion 2685009920 513 0\n"
      "  EmitChar 72 'H'\n"
      "  BeginRegion 2685009920 700 0\n"
      "    EmitBreak 1 0 -> 0\n"
      "  EndRegion 2685009920 4294967295\n"
      "EndRegion 2685009920 4294967295\n"
      "EmitChar 17\n"
      "# regions balanced: 2 begun, 2 ended\n";
  std::ostringstream out;
  TraceWriter writer(out);
  for (const Event& event : events) writer.Write(event);
  // Finish adds the balance line, so it has to come after the last Write and before the text is
  // compared.
  writer.Finish();
  EXPECT_EQ(out.str(), expected);
  // Indentation and the balance line carry no events, so reading the text back gives the same
  // list, including the answer 0 of the break.
  EXPECT_EQ(ParseTrace(out.str()), events);
}

TEST(Trace, BalanceCountsAnEndWithoutABeginAndABeginLeftOpen) {
  // In the first case the totals agree, one begun and one ended, yet the end comes before the
  // begin. The writer must therefore notice an end at depth zero and not just compare the two
  // counts.
  struct Case {
    std::vector<Event> events;
    std::string last_line;
  } cases[] = {
      {{MakeEvent(OW_END_REGION, {OW_REGION_KIND, OW_REGION_END_MARK}),
        MakeEvent(OW_BEGIN_REGION, {OW_REGION_KIND, 1, 0})},
       "# regions unbalanced: 1 begun, 1 ended\n"},
      {{MakeEvent(OW_BEGIN_REGION, {OW_REGION_KIND, 1, 0})},
       "# regions unbalanced: 1 begun, 0 ended\n"},
      {{}, "# regions balanced: 0 begun, 0 ended\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    TraceWriter writer(out);
    for (const Event& event : c.events) writer.Write(event);
    writer.Finish();
    EXPECT_TRUE(out.str().ends_with(c.last_line)) << out.str();
  }
}

TEST(Trace, ErrorNamesTheLine) {
  try {
    ParseTrace("EmitChar 65 'A'\n\n  EmitFont x\n");
    // Reached only if nothing was thrown; without it the test would pass on a parser that accepts
    // the text.
    FAIL() << "parsed";
  } catch (const TraceError& e) {
    EXPECT_STREQ(e.what(), "line 3: unexpected 'x' after the arguments of EmitFont");
  }
}

TEST(Routines, TableFollowsTheList) {
  // Expands the routine list a second time, keeping just the ids, to get an expected order that
  // does not come from kRoutines itself.
  const uint32_t ids[] = {
#define OWEVENTS_TEST_ID(id, enumerator, name, type) id,
      OW_ROUTINE_LIST(OWEVENTS_TEST_ID)
#undef OWEVENTS_TEST_ID
  };
  ASSERT_EQ(std::size(ids), kRoutines.size());
  for (size_t i = 0; i < kRoutines.size(); ++i) {
    EXPECT_EQ(kRoutines[i].id, ids[i]);
    // Comparing addresses shows that a lookup returns the table's own entry; a repeated name or id
    // would find the same entry for both and fail for one of them.
    EXPECT_EQ(FindRoutine(kRoutines[i].name), &kRoutines[i]);
    EXPECT_EQ(FindRoutine(kRoutines[i].id), &kRoutines[i]);
  }
  // argument_count counts the C parameters before the user values. A tab stop passes one record
  // pointer and so counts 1, although its event carries four values.
  EXPECT_EQ(FindRoutine(OW_EMIT_PROPERTY)->argument_count, 4u);
  EXPECT_EQ(FindRoutine(OW_END_REGION)->argument_count, 2u);
  EXPECT_EQ(FindRoutine(OW_EMIT_TAB_STOP)->argument_count, 1u);  // the record
  // An unknown id or name gives nullptr, so a caller must check before dereferencing unless the
  // routine is known to be in the table.
  EXPECT_EQ(FindRoutine(uint32_t{OW_TAB_STOP_ALIAS}), nullptr);
  EXPECT_EQ(FindRoutine("TabStop"), nullptr);
}

}  // namespace
}  // namespace owevents
