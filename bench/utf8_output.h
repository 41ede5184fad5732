// The text limit's character routine: each character appended as UTF-8 to a
// 64 KiB buffer that goes to a file descriptor whenever it is full.
#ifndef BENCH_UTF8_OUTPUT_H
#define BENCH_UTF8_OUTPUT_H

#include <cstddef>
#include <cstdint>

namespace owbench {

struct Utf8Output {
  static constexpr std::size_t kCapacity = std::size_t{64} << 10;
  int fd;
  std::size_t used = 0;
  bool failed = false;
  char bytes[kCapacity];
};

// The routine: user1 is the Utf8Output.
void AppendUtf8(uint32_t code, uintptr_t user1, uintptr_t user2);

// Writes what the buffer holds; false when a write failed now or before.
bool FlushUtf8(Utf8Output& out);

}  // namespace owbench

#endif
