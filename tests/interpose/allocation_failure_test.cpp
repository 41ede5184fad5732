// The heap refusing each of the module's allocations in turn: the instance,
// the reader record and the read buffer. Every refusal shows only as a null
// result, nothing leaks, and the routines are reset all the same.
#include <gtest/gtest.h>

#include "tests/interpose/heap_interposer.h"
#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

const std::vector<uint8_t>& Document() {
  static const std::vector<uint8_t> doc = [] {
    std::vector<uint8_t> d(1536, 0);
    d[0] = 0x11;
    d[512] = 0xDE;
    d[1024] = 0xDE;
    for (uint8_t b : Bytes("Hi\x11\xDE")) d.push_back(b);
    return d;
  }();
  return doc;
}

const Trace kDecoded = {"EmitProperty 8 2 0 0",
                        "EmitProperty 8 4 0 0",
                        "EmitLineSpacing 3 240 0 0",
                        "EmitProperty 13 0 0 0",
                        "EmitProperty 12 1 0 0",
                        "EmitProperty 21 0 0 0",
                        "EmitProperty 23 0 0 0",
                        "EmitCharHeight 24",
                        "EmitFont 1",
                        "BeginRegion 2685009920 513 0",
                        "EndRegion 2685009920 4294967295",
                        "EmitChar 72 'H'",
                        "EmitChar 105 'i'",
                        "EmitBreak 1 0",
                        "EmitBreak 2 0"};

// One document as a host drives it, going on only as far as the module's
// results allow.
void DriveDocument() {
  ScriptedIo io(Document());
  FilterProc* proc = Module().AllocProc();
  if (proc == nullptr) return;
  Recorder recorder;
  recorder.Install(proc);  // lost at VwLocalUp, whether or not it succeeds
  auto* stream = reinterpret_cast<BufferedStream*>(uintptr_t{0x5E5E});
  Module().LocalUp(io.io(), &stream, proc);
  Module().StreamSection(stream, proc);
  EXPECT_TRUE(recorder.calls.empty()) << "routines not reset";
  if (stream != nullptr) {
    recorder.Install(proc);
    EXPECT_EQ(Module().StreamOpen(stream, 0, 0, nullptr, proc), 0);
    EXPECT_EQ(Module().StreamRead(stream, proc), 0);
    EXPECT_EQ(recorder.calls, kDecoded);
    HostIo* returned = nullptr;
    Module().LocalDown(stream, &returned);
    EXPECT_EQ(returned, io.io());
  }
  Module().FreeProc(proc);
}

TEST(AllocationFailure, UnrefusedDocumentTakesThreeBlocksAndReturnsThem) {
  heap::Start();
  DriveDocument();
  const heap::Record& seen = heap::Seen();
  EXPECT_EQ(seen.calls, 3u);
  EXPECT_EQ(seen.outstanding, 0u);
  EXPECT_EQ(seen.bad_frees, 0u);
  EXPECT_EQ(seen.bad_arguments, 0u);
}

class EachAllocation : public testing::TestWithParam<bool> {};

// Refuses the k-th allocation (and, persistent, every later one) for every k
// until a run has no k-th allocation left to refuse.
TEST_P(EachAllocation, RefusedShowsAsNullAndLeaksNothing) {
  size_t refused_runs = 0;
  for (size_t k = 1;; ++k) {
    SCOPED_TRACE("refusing allocation " + std::to_string(k));
    heap::Start({.fail_call = k, .persistent = GetParam()});
    DriveDocument();
    const heap::Record& seen = heap::Seen();
    EXPECT_EQ(seen.outstanding, 0u);
    EXPECT_EQ(seen.bad_frees, 0u);
    EXPECT_EQ(seen.bad_arguments, 0u);
    if (seen.refused == 0) break;
    ++refused_runs;
    // Nothing allocated after the first refusal: the run stops there.
    EXPECT_EQ(seen.calls, k);
  }
  EXPECT_EQ(refused_runs, 3u);
}

INSTANTIATE_TEST_SUITE_P(Modes, EachAllocation, testing::Bool(), [](const auto& p) {
  return p.param ? "Persistent" : "Transient";
});

TEST(AllocationFailure, LocalUpWithoutObjectOrHandlePlaceAllocatesNothing) {
  ScriptedIo io;
  FilterProc* proc = Module().AllocProc();
  heap::Start();
  BufferedStream* stream = nullptr;
  Module().LocalUp(nullptr, &stream, proc);
  Module().LocalUp(io.io(), nullptr, proc);
  EXPECT_EQ(heap::Seen().calls, 0u);
  Module().FreeProc(proc);
  EXPECT_EQ(heap::Seen().outstanding, 0u);
}

}  // namespace
}  // namespace owtest
