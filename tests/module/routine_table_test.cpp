// Installing output routines: which ids VwSetSoRtn accepts, the alias of id
// 121, null routines, the reset at VwLocalUp, user values and the section
// declaration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

// A document that makes the module call every routine it knows: a ruler with
// a stop, text with a tab, a special character, an attribute, a font, a
// ruler and a line end in block 1, the region of block 2, a body with a
// paragraph end, and the end of the data after the end of the document.
std::vector<uint8_t> EveryRoutineDocument() {
  std::vector<uint8_t> doc(1536, 0);
  const std::string ruler = "W.\x10\x11";
  const std::string block1 =
      "A\x10\xF0\x13\x9F\x33\xB3"
      "2\x10\x11\xC1\xDE";
  std::copy(ruler.begin(), ruler.end(), doc.begin());
  std::copy(block1.begin(), block1.end(), doc.begin() + 512);
  doc[1024] = 'B';
  doc[1025] = 0xDE;
  for (uint8_t b : Bytes("C\x11\xDE")) doc.push_back(b);
  return doc;
}

std::string Outcome(ReadOutcome outcome, uint16_t result) {
  return outcome == ReadOutcome::kAborted ? "<aborted>"
                                          : "<returned " + std::to_string(result) + ">";
}

// Open, the tweak (after the open, so that a stray write into the state
// would show), the section declaration and two reads (the document, then the
// end of the data); the trace ends each entry point with its result.
Trace Drive(const std::function<void(Session&)>& tweak = {}) {
  Session s(EveryRoutineDocument());
  Trace& t = s.recorder.calls;
  t.push_back("<open " + std::to_string(s.Open()) + ">");
  if (tweak) tweak(s);
  t.push_back("<section " + std::to_string(Module().StreamSection(s.stream, s.proc)) +
              ">");
  for (int i = 0; i < 2; ++i) {
    uint16_t result = 0xBEEF;
    const ReadOutcome outcome = s.Read(&result);
    t.push_back(Outcome(outcome, result));
  }
  return t;
}

Trace Without(Trace trace, const std::string& routine) {
  std::erase_if(trace, [&](const std::string& line) {
    return line.rfind(routine + " ", 0) == 0 || line == routine;
  });
  return trace;
}

void Install(Session& s, int id, void (*routine)(void)) {
  Module().SetSoRtn(static_cast<int16_t>(id), routine, s.proc);
}

template <typename Fn>
void Install(Session& s, int id, Fn* routine) {
  Install(s, id, reinterpret_cast<void (*)(void)>(routine));
}

int stray_calls = 0;
void Stray() { ++stray_calls; }

void AltTabStop(const void* record, uintptr_t user1, uintptr_t user2) {
  TabStopRecord r;
  std::memcpy(&r, record, sizeof r);
  reinterpret_cast<Recorder*>(user1)->Record(
      "AltTabStop " + std::to_string(r.PositionTwips), user1, user2);
}

TEST(RoutineTable, BaselineCallsEveryRoutineWithTheUserValues) {
  const Trace t = Drive();
  for (const char* routine :
       {"EmitChar", "EmitSpecialChar", "EmitCharHeight", "EmitTabStop", "EmitBreak",
        "EmitSectionKind", "AbortRead", "EmitFont", "EmitLineSpacing", "BeginRegion",
        "EndRegion", "EmitProperty"}) {
    EXPECT_NE(Without(t, routine), t) << routine << " never called";
  }
  for (const std::string& line : t)
    EXPECT_EQ(line.find("[user values]"), std::string::npos);
  EXPECT_EQ(t.back(), "<aborted>");
}

class IdWithoutEntry : public testing::TestWithParam<int> {};

TEST_P(IdWithoutEntry, ChangesNothing) {
  const Trace baseline = Drive();
  stray_calls = 0;
  EXPECT_EQ(Drive([](Session& s) { Install(s, GetParam(), &Stray); }), baseline);
  EXPECT_EQ(stray_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Ids, IdWithoutEntry,
                         testing::Values(0, 146, -1, 119, 120, -32768));

TEST(RoutineTable, Id121AlsoInstallsId4InOrder) {
  const Trace baseline = Drive();
  const Trace alt = Drive([](Session& s) { Install(s, 121, &AltTabStop); });
  EXPECT_EQ(Without(alt, "AltTabStop"), Without(baseline, "EmitTabStop"));
  EXPECT_NE(Without(alt, "AltTabStop"), alt);

  // Installing 4 afterwards changes only id 4; 121 after 4 replaces id 4 again.
  EXPECT_EQ(Drive([](Session& s) {
              Install(s, 121, &AltTabStop);
              s.recorder.Install(s.proc);  // id 4 among them
            }),
            baseline);
  EXPECT_EQ(Drive([](Session& s) {
              Install(s, 4, nullptr);
              Install(s, 121, &AltTabStop);
            }),
            alt);
}

struct NullCase {
  int id;
  const char* routine;
};
void PrintTo(const NullCase& c, std::ostream* os) { *os << c.routine; }

class NullRoutine : public testing::TestWithParam<NullCase> {};

// A null routine stands for SODummy, which answers 0: a break left at it
// means "go on", an AbortRead left at it returns and the read gives 9.
TEST_P(NullRoutine, ActsAsDummy) {
  const NullCase c = GetParam();
  Trace expected = Without(Drive(), c.routine);
  if (c.id == OW_ABORT_READ) expected.back() = "<returned 9>";
  EXPECT_EQ(Drive([&](Session& s) { Install(s, c.id, nullptr); }), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, NullRoutine,
    testing::Values(NullCase{1, "EmitChar"}, NullCase{2, "EmitSpecialChar"},
                    NullCase{3, "EmitCharHeight"}, NullCase{4, "EmitTabStop"},
                    NullCase{5, "EmitBreak"}, NullCase{18, "EmitSectionKind"},
                    NullCase{20, "AbortRead"}, NullCase{31, "EmitFont"},
                    NullCase{33, "EmitLineSpacing"}, NullCase{49, "BeginRegion"},
                    NullCase{50, "EndRegion"}, NullCase{141, "EmitProperty"}),
    [](const auto& p) { return std::string(p.param.routine); });

TEST(RoutineReset, LocalUpDiscardsRoutinesAndKeepsUserValues) {
  ScriptedIo io(EveryRoutineDocument());
  Recorder recorder;
  FilterProc* proc = Module().AllocProc();
  recorder.Install(proc);  // before VwLocalUp: lost
  BufferedStream* first = nullptr;
  Module().LocalUp(io.io(), &first, proc);
  EXPECT_EQ(Module().StreamSection(first, proc), 0);
  EXPECT_TRUE(recorder.calls.empty());

  recorder.Install(proc);
  BufferedStream* second = nullptr;
  Module().LocalUp(io.io(), &second, proc);  // resets again
  EXPECT_EQ(Module().StreamSection(second, proc), 0);
  EXPECT_TRUE(recorder.calls.empty());

  // Only routine 18 again, no VwSetUser: the user values survived both resets.
  Module().SetSoRtn(
      OW_EMIT_SECTION_KIND,
      reinterpret_cast<void (*)(void)>(+[](uint32_t a, uint32_t b, uint32_t c,
                                           uintptr_t u1, uintptr_t u2) {
        reinterpret_cast<Recorder*>(u1)->Record("EmitSectionKind " + std::to_string(a) +
                                                    " " + std::to_string(b) + " " +
                                                    std::to_string(c),
                                                u1, u2);
      }),
      proc);
  Module().StreamSection(second, proc);
  EXPECT_EQ(recorder.calls, Trace{"EmitSectionKind 0 0 0"});
  for (BufferedStream* s : {first, second}) Module().LocalDown(s, nullptr);
  Module().FreeProc(proc);
}

TEST(StreamSection, PassesTheLatestUserValuesWhateverTheStream) {
  Session s({});
  Recorder later;
  later.Install(s.proc, 0x77);
  EXPECT_EQ(Module().StreamSection(nullptr, s.proc), 0);
  EXPECT_TRUE(s.recorder.calls.empty());
  EXPECT_EQ(later.calls, Trace{"EmitSectionKind 0 0 0"});
  EXPECT_TRUE(s.io.log().empty());
}

}  // namespace
}  // namespace owtest
