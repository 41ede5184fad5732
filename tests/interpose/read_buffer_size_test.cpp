// The read buffer the module requests for each value of option 112: the
// default for an absent or zero value, and a cap where the byte count would
// no longer fit the reader's signed 32-bit count.
#include <gtest/gtest.h>

#include <optional>

#include "tests/interpose/heap_interposer.h"
#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

constexpr size_t kLargestBuffer = size_t{2097151} << 10;  // 2 GiB less 1 KiB

struct SizeCase {
  const char *name;
  std::optional<uint32_t> kilobytes;
  size_t buffer_bytes;
};
void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class ReadBufferRequest : public testing::TestWithParam<SizeCase> {
 protected:
  void TearDown() override {
    SetReadBufferOption(std::nullopt);
  }
};

TEST_P(ReadBufferRequest, AsksTheHeapForTheBuffer) {
  const SizeCase &c = GetParam();
  SetReadBufferOption(c.kilobytes);
  ScriptedIo io;
  heap::Start({.refuse_above = 64u << 20});  // large buffers are asked for, not taken
  BufferedStream *stream = nullptr;
  Module().LocalUp(io.io(), &stream, nullptr);
  const heap::Record &seen = heap::Seen();
  ASSERT_EQ(seen.calls, 2u);  // the reader record, then its buffer
  EXPECT_EQ(seen.sizes[1], c.buffer_bytes);
  EXPECT_EQ(stream == nullptr, c.buffer_bytes > (64u << 20));
  Module().LocalDown(stream, nullptr);
  EXPECT_EQ(heap::Seen().outstanding, 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, ReadBufferRequest,
                         testing::Values(SizeCase{"Absent", std::nullopt, 2048},
                                         SizeCase{"Zero", 0, 2048},
                                         SizeCase{"One", 1, 1024},
                                         SizeCase{"Four", 4, 4096},
                                         SizeCase{"Largest", 2097151, kLargestBuffer},
                                         SizeCase{"JustAbove", 2097152, kLargestBuffer},
                                         SizeCase{"WrapsTo0", 4194304, kLargestBuffer},
                                         SizeCase{"AllOnes", 0xFFFFFFFF, kLargestBuffer}),
                         [](const auto &p) { return std::string(p.param.name); });

}  // namespace
}  // namespace owtest
