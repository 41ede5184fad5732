// Routines made from the list: each is called through its own C type, as
// the module calls it, and hands on the call with both user values.
#include "owevents/raw_routines.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace owevents {
namespace {

struct Received {
  Event event;
  uintptr_t user1, user2;
};
// Global because Receive is static and has no object to store into; the test clears it before its
// first call.
std::vector<Received> received;

struct Collect {
  static uint16_t Receive(const Event& event, uintptr_t user1, uintptr_t user2) {
    received.push_back({event, user1, user2});
    // A distinctive value, so that the test can tell the receiver's answer travels back through
    // the break routine.
    return 0xBEEF;
  }
};

template <typename Routine>
Routine As(GenericRoutine routine) {
  // The table holds every routine under one generic pointer type. Routine must be the real type of
  // the entry, since calling a function through a different type is undefined behaviour.
  return reinterpret_cast<Routine>(routine);
}

TEST(RawRoutines, EachRoutineHandsOnItsCallWithTheUserValues) {
  std::map<uint32_t, GenericRoutine> table;
  ForEachRawRoutine<Collect>([&](uint32_t id, GenericRoutine r) { table[id] = r; });
  // The map is keyed by id, so a repeated id would overwrite an entry and make the sizes differ.
  ASSERT_EQ(table.size(), kRoutines.size());

  received.clear();
  const TabStopRecord stop{
      .Kind = 1, .Zero = {0, 0, 0, 0, 0, 0, 0, 9}, .PositionTwips = 1152};
  As<OwValueRoutine>(table[OW_EMIT_CHAR])(65, 11, 22);
  As<OwTabStopRoutine>(table[OW_EMIT_TAB_STOP])(&stop, 11, 22);
  const uint16_t answer = As<OwBreakRoutine>(table[OW_EMIT_BREAK])(1, 0, 11, 22);
  As<OwEndRegionRoutine>(table[OW_END_REGION])(OW_REGION_KIND, OW_REGION_END_MARK, 11,
                                               22);
  As<OwFourValueRoutine>(table[OW_EMIT_PROPERTY])(8, 2, 1, 0, 33, 44);

  EXPECT_EQ(answer, 0xBEEF);
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[0].event, MakeEvent(OW_EMIT_CHAR, {65}));
  EXPECT_EQ(received[1].event, TabStopEvent(stop));
  // The 9 is the last of the eight Zero bytes; read as a little-endian number, that byte is the
  // highest one, hence the shift by 56.
  EXPECT_EQ(TabStopMiddle(received[1].event), uint64_t{9} << 56);
  EXPECT_EQ(received[2].event, MakeEvent(OW_EMIT_BREAK, {1, 0}));
  EXPECT_EQ(received[3].event,
            MakeEvent(OW_END_REGION, {OW_REGION_KIND, OW_REGION_END_MARK}));
  EXPECT_EQ(received[4].event, MakeEvent(OW_EMIT_PROPERTY, {8, 2, 1, 0}));
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(received[i].user1, 11u);
    EXPECT_EQ(received[i].user2, 22u);
  }
  // The last call passed 33 and 44 instead of 11 and 22, which would expose user values kept from
  // an earlier call.
  EXPECT_EQ(received[4].user1, 33u);
  EXPECT_EQ(received[4].user2, 44u);
}

}  // namespace
}  // namespace owevents
