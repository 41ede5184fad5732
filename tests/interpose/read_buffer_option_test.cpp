// Option 112, the read buffer in KB: what the module asks the heap for, and
// the size every Read of the host is then asked for. The default for an
// absent or zero value, and a cap where the byte count would no longer fit
// the reader's signed 32-bit count.
#include <gtest/gtest.h>

#include <optional>

#include "tests/interpose/heap_interposer.h"
#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

constexpr size_t kLargestBuffer = size_t{2097151} << 10;  // 2 GiB less 1 KiB
// Larger buffers are asked for, not taken.
constexpr size_t kHeapLimit = size_t{64} << 20;

struct BufferCase {
  const char* name;
  std::optional<uint32_t> kilobytes;  // nullopt: option not set
  size_t buffer_bytes;                // the heap request and the read size
};
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class ReadBufferOption : public testing::TestWithParam<BufferCase> {
 protected:
  void TearDown() override { SetReadBufferOption(std::nullopt); }
};

TEST_P(ReadBufferOption, SizesTheHeapRequestAndTheRead) {
  const BufferCase& c = GetParam();
  SetReadBufferOption(c.kilobytes);
  ScriptedIo io(std::vector<uint8_t>(8192, 0x11));
  heap::Start({.refuse_above = kHeapLimit});
  BufferedStream* stream = nullptr;
  Module().LocalUp(io.io(), &stream, nullptr);
  const heap::Record& seen = heap::Seen();
  ASSERT_EQ(seen.calls, 2u);  // the reader record, then its buffer
  EXPECT_EQ(seen.sizes[1], c.buffer_bytes);
  if (c.buffer_bytes > kHeapLimit) {
    EXPECT_EQ(stream, nullptr);
  } else {
    ASSERT_NE(stream, nullptr);
    FilterProc* proc = Module().AllocProc();
    ASSERT_EQ(Module().StreamOpen(stream, 0, 0, nullptr, proc), 0);
    // The ruler ends at once and the text starts inside the buffer: one read.
    ASSERT_EQ(io.CountOf(IoCall::kRead), 1u) << ToString(io.log());
    EXPECT_EQ(io.log().back(),
              (IoLogEntry{IoCall::kRead, static_cast<int64_t>(c.buffer_bytes), 0}));
    Module().FreeProc(proc);
  }
  Module().LocalDown(stream, nullptr);
  EXPECT_EQ(heap::Seen().outstanding, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadBufferOption,
    testing::Values(BufferCase{"Absent", std::nullopt, 2048}, BufferCase{"Zero", 0, 2048},
                    BufferCase{"One", 1, 1024}, BufferCase{"Four", 4, 4096},
                    BufferCase{"SixtyFour", 64, 65536},
                    BufferCase{"Largest", 2097151, kLargestBuffer},
                    BufferCase{"JustAbove", 2097152, kLargestBuffer},
                    BufferCase{"WrapsTo0", 4194304, kLargestBuffer},
                    BufferCase{"AllOnes", 0xFFFFFFFF, kLargestBuffer}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace owtest
