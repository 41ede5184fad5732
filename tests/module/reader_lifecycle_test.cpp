// Creating and ending readers: the handle and the I/O object handed back,
// and entry points given no reader. The buffer size from option 112 is
// tested with the heap's request, in tests/interpose.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

TEST(ReaderLifecycle, FreshReaderTellsZeroAndHandsBackTheObject) {
  ScriptedIo io(Bytes("\x11"));
  BufferedStream* stream = nullptr;
  Module().LocalUp(io.io(), &stream, nullptr);  // no instance: the reader all the same
  ASSERT_NE(stream, nullptr);
  // A nonzero start value, so the 0 expected below can only come from StreamTell writing it.
  uint32_t offset = 0xDEADBEEF;
  EXPECT_EQ(Module().StreamTell(stream, &offset), 0);
  EXPECT_EQ(offset, 0u);
  HostIo* returned = nullptr;
  Module().LocalDown(stream, &returned);
  EXPECT_EQ(returned, io.io());
  // The log stays empty because creating, asking and ending a reader make no calls on the I/O
  // object; it is first used at open.
  EXPECT_TRUE(io.log().empty()) << ToString(io.log());
}

TEST(ReaderLifecycle, NoObjectOrNoPlaceForTheHandleMakesNoReaderButResets) {
  ScriptedIo io;
  for (bool no_object : {true, false}) {
    Recorder recorder;
    FilterProc* proc = Module().AllocProc();
    BufferedStream* kept = nullptr;
    Module().LocalUp(io.io(), &kept, proc);
    // Installed after the first LocalUp, since that call resets the routine table and would
    // discard them.
    recorder.Install(proc);
    // A made-up non-null handle that is never dereferenced; it shows that LocalUp stores null when
    // it is given no object.
    auto* stream = reinterpret_cast<BufferedStream*>(uintptr_t{0x5E5E});
    if (no_object) {
      Module().LocalUp(nullptr, &stream, proc);
      EXPECT_EQ(stream, nullptr);
    } else {
      Module().LocalUp(io.io(), nullptr, proc);
    }
    // With the recorder still installed this would record an EmitSectionKind call, so an empty
    // trace proves that the failed LocalUp reset the table.
    Module().StreamSection(kept, proc);
    EXPECT_TRUE(recorder.calls.empty());
    Module().LocalDown(kept, nullptr);
    Module().FreeProc(proc);
  }
  EXPECT_TRUE(io.log().empty());
}

TEST(NullReader, StreamEntryPointsAnswerNineAndTouchNothing) {
  Session s(Bytes("\x11"));
  ASSERT_EQ(s.Open(), 0);
  // Drops what Open logged, so that the empty log checked below covers the null calls alone.
  s.io.ClearLog();
  const SaveData before = s.GetData();
  // Filled with 0xCC so that a write by StreamOpen to any of the 40 bytes would show.
  uint8_t info[40];
  std::memset(info, 0xCC, sizeof info);
  uint32_t offset = 0xDEADBEEF;

  EXPECT_EQ(Module().StreamOpen(nullptr, 0, 0, info, s.proc), OW_ERR_END_OF_DATA);
  EXPECT_EQ(Module().StreamSeek(nullptr, s.proc), OW_ERR_END_OF_DATA);
  EXPECT_EQ(Module().StreamRead(nullptr, s.proc), OW_ERR_END_OF_DATA);
  EXPECT_EQ(Module().StreamTell(nullptr, &offset), OW_ERR_END_OF_DATA);
  EXPECT_EQ(offset, 0xDEADBEEF);
  for (uint8_t b : info) EXPECT_EQ(b, 0xCC);
  const SaveData after = s.GetData();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_TRUE(s.recorder.calls.empty());
  EXPECT_TRUE(s.io.log().empty());

  // Starts non-null because LocalDown, unlike StreamTell with its offset, does write its output
  // when given no reader: it stores null.
  HostIo* returned = s.io.io();
  Module().LocalDown(nullptr, &returned);
  EXPECT_EQ(returned, nullptr);
}

}  // namespace
}  // namespace owtest
