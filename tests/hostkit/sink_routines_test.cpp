// A sink may take the module's EmitChar, EmitSpecialChar, EmitProperty and
// EmitTabStop calls itself: the events are the same as through the kit's
// trampolines, in the same order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "owhost/convert.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"

namespace {

using hostkit_test::RecordingSink;

// Gives out its own static functions for four routines, so those calls come straight here. Each
// function finds the sink through user1, counts the call under the routine's name and passes the
// values to the inherited On method, which records the event as usual. Counting before forwarding
// leaves the recorded lines unchanged.
class DirectSink : public RecordingSink {
 public:
  OwValueRoutine CharRoutine() noexcept override { return &Char; }
  OwValueRoutine SpecialCharRoutine() noexcept override { return &SpecialChar; }
  OwFourValueRoutine PropertyRoutine() noexcept override { return &Property; }
  OwTabStopRoutine TabStopRoutine() noexcept override { return &TabStop; }

  std::map<std::string, int> direct_calls;  // by routine name

 private:
  // FromUser yields the EventSink base, and the static_cast goes down from there. That holds only
  // while user1 belongs to a DirectSink, as it does when the kit runs with the sink that supplied
  // these routines.
  static DirectSink& Of(uintptr_t user1) {
    return static_cast<DirectSink&>(owhost::EventSink::FromUser(user1));
  }
  static void Char(uint32_t code, uintptr_t user1, uintptr_t) noexcept {
    ++Of(user1).direct_calls["EmitChar"];
    Of(user1).OnChar(code);
  }
  static void SpecialChar(uint32_t code, uintptr_t user1, uintptr_t) noexcept {
    ++Of(user1).direct_calls["EmitSpecialChar"];
    Of(user1).OnSpecialChar(code);
  }
  static void Property(uint32_t code, uint32_t a, uint32_t b, uint32_t c, uintptr_t user1,
                       uintptr_t) noexcept {
    ++Of(user1).direct_calls["EmitProperty"];
    Of(user1).OnProperty(code, a, b, c);
  }
  static void TabStop(const void* record, uintptr_t user1, uintptr_t) noexcept {
    ++Of(user1).direct_calls["EmitTabStop"];
    Of(user1).OnTabStop(*static_cast<const TabStopRecord*>(record));
  }
};

TEST(SinkRoutines, SinkOwnRoutinesSeeWhatTheTrampolinesDo) {
  const std::string doc = hostkit_test::SampleDocument();
  RecordingSink through_kit;
  owhost::ConvertMemory(hostkit_test::TestModule(), doc.data(), doc.size(), through_kit);
  DirectSink direct;
  owhost::ConvertMemory(hostkit_test::TestModule(), doc.data(), doc.size(), direct);

  // Equal events alone do not show which route was taken: they would also match if the sink's own
  // routines were ignored. The counts below settle that.
  EXPECT_EQ(direct.events, through_kit.events);
  EXPECT_EQ(direct.announced, through_kit.announced);
  const std::set<std::string> taken = {"EmitChar", "EmitSpecialChar", "EmitProperty",
                                       "EmitTabStop"};
  std::map<std::string, int> calls;
  for (const std::string& e : through_kit.events) {
    // The name is the text before the first space: "EmitChar 72 'H'" counts as EmitChar. A line
    // without a space would be taken whole, since substr accepts npos as a length.
    const std::string name = e.substr(0, e.find(' '));
    if (taken.contains(name)) ++calls[name];
  }
  EXPECT_EQ(calls.size(), taken.size());  // the sample reports all four
  // Each of these events must have arrived through the direct routine exactly once. A call that
  // went through a trampoline would leave its count short.
  EXPECT_EQ(direct.direct_calls, calls);
}

}  // namespace
