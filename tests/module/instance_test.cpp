// The instance as VwAllocProc hands it out, and entry points given a null
// instance.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

// Both start at 1, so reading 0 later proves that CaptureSection ran and was given zeros.
uintptr_t seen_user1 = 1;
uintptr_t seen_user2 = 1;
void CaptureSection(uint32_t, uint32_t, uint32_t, uintptr_t user1, uintptr_t user2) {
  seen_user1 = user1;
  seen_user2 = user2;
}

TEST(FreshInstance, HasZeroUserValuesAndZeroState) {
  ScriptedIo io;
  FilterProc* proc = Module().AllocProc();
  ASSERT_NE(proc, nullptr);
  // Four bytes longer than the record, to catch a write past its end.
  std::array<uint8_t, OW_SAVE_DATA_SIZE + 4> save;
  save.fill(0xCC);
  Module().GetData(save.data(), proc);
  for (size_t i = 0; i < save.size(); ++i) {
    EXPECT_EQ(save[i], i < OW_SAVE_DATA_SIZE ? 0x00 : 0xCC) << "byte " << i;
  }

  BufferedStream* stream = nullptr;
  Module().LocalUp(io.io(), &stream, proc);
  // Routines are registered under one general function type, so the real signature has to be cast
  // away; it must match what the module calls for this kind.
  Module().SetSoRtn(OW_EMIT_SECTION_KIND,
                    reinterpret_cast<void (*)(void)>(&CaptureSection), proc);
  Module().StreamSection(stream, proc);
  EXPECT_EQ(seen_user1, 0u);
  EXPECT_EQ(seen_user2, 0u);

  // Decoding before any open announces the all-zero state: no attributes,
  // spacing, stops, height or font.
  Recorder recorder;
  recorder.Install(proc);
  jmp_buf target;
  recorder.abort_target = &target;
  // setjmp first returns 0 and decoding starts. The abort routine does not return to the decoder
  // but jumps back here with a non-zero value, and the test goes on to compare the calls.
  if (setjmp(target) == 0) Module().StreamRead(stream, proc);
  const Trace expected = {"EmitProperty 8 2 0 0",
                          "EmitProperty 8 4 0 0",
                          "EmitLineSpacing 3 0 0 0",
                          "EmitProperty 13 0 0 0",
                          "EmitProperty 12 1 0 0",
                          "EmitProperty 21 0 0 0",
                          "EmitProperty 23 0 0 0",
                          "EmitCharHeight 0",
                          "EmitFont 0",
                          "AbortRead 9"};
  EXPECT_EQ(recorder.calls, expected);
  Module().LocalDown(stream, nullptr);
  Module().FreeProc(proc);
}

TEST(NullInstance, EntryPointsDoNothing) {
  Session s(Bytes("\x10\x11", 2));
  ASSERT_EQ(s.Open(), 0);
  // Drops what opening logged, so that an empty log at the end speaks for the null calls alone.
  s.io.ClearLog();
  const SaveData before = s.GetData();

  std::array<uint8_t, 40> info;
  info.fill(0xCC);
  const std::array<uint8_t, 40> untouched = info;
  // The stream calls report end of data for a null instance, while StreamSection answers 0.
  EXPECT_EQ(Module().StreamOpen(s.stream, 0, 0, info.data(), nullptr),
            OW_ERR_END_OF_DATA);
  EXPECT_EQ(info, untouched);
  EXPECT_EQ(Module().StreamSeek(s.stream, nullptr), OW_ERR_END_OF_DATA);
  EXPECT_EQ(Module().StreamRead(s.stream, nullptr), OW_ERR_END_OF_DATA);
  EXPECT_EQ(Module().StreamSection(s.stream, nullptr), 0);
  Module().SetUser(1, 2, nullptr);
  Module().SetSoRtn(OW_EMIT_CHAR, reinterpret_cast<void (*)(void)>(&CaptureSection),
                    nullptr);
  Module().GetData(info.data(), nullptr);
  EXPECT_EQ(info, untouched);
  Module().SetData(info.data(), nullptr);
  Module().FreeProc(nullptr);

  EXPECT_TRUE(s.io.log().empty()) << ToString(s.io.log());
  EXPECT_TRUE(s.recorder.calls.empty());
  // 512 is where Open left the reader, so none of the calls above moved it.
  EXPECT_EQ(s.Tell(), 512u);
  const SaveData after = s.GetData();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// The reverse of the test above: the instance is valid and the record is null. Reading must write
// nothing and setting must leave the state as it was.
TEST(NullInstance, NullRecordsAreIgnored) {
  Session s({});
  const SaveData before = s.GetData();
  Module().GetData(nullptr, s.proc);
  Module().SetData(nullptr, s.proc);
  const SaveData after = s.GetData();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
}  // namespace owtest
