// Creating and destroying readers; the read-buffer size comes from the
// host's option 112 at every creation.
#include <cstddef>
#include <cstring>

#include "owfilter/exports.h"
#include "reader/buffered_stream.h"
#include "support/process_heap.h"
#include "support/stack_guard.h"

namespace owfilter {
namespace {

constexpr uint32_t kDefaultBufferKb = 2;
// The largest size whose byte count still fits the reader's signed 32-bit
// Count (2 GiB less 1 KiB). Larger values would wrap to a smaller buffer.
constexpr uint32_t kMaxBufferKb = (0x7FFFFFFFu >> 10);

// The option's value and its size, as the lookup receives them. The size
// comes first so that the guard lies directly after the value.
struct OptionAnswer {
  uint32_t size;
  uint32_t reserved;
  unsigned char value[16];
};
static_assert(offsetof(GuardedFrameStorage<OptionAnswer>, guard) ==
              offsetof(OptionAnswer, value) + sizeof(OptionAnswer::value));

uint32_t ReadBufferSize() {
  GuardedFrameStorage<OptionAnswer> answer{};
  answer.Arm();
  answer.storage.size = sizeof answer.storage.value;
  uint32_t kilobytes = kDefaultBufferKb;
  if (UTGetGlobalOption(OW_OPTION_READ_BUFFER_KB, answer.storage.value,
                        &answer.storage.size) == 0) {
    std::memcpy(&kilobytes, answer.storage.value, sizeof kilobytes);
  }
  answer.Check();
  // A zero-byte buffer would make every document read as empty.
  if (kilobytes == 0) kilobytes = kDefaultBufferKb;
  if (kilobytes > kMaxBufferKb) kilobytes = kMaxBufferKb;
  return kilobytes << 10;
}

}  // namespace

BufferedStream* CreateReader(HostIo* io) {
  const uint32_t buffer_size = ReadBufferSize();
  auto* s = static_cast<BufferedStream*>(AllocateFromHeap(sizeof(BufferedStream)));
  if (s == nullptr) return nullptr;
  s->Self = s;
  s->Buffer = static_cast<uint8_t*>(AllocateFromHeap(buffer_size));
  if (s->Buffer == nullptr) {
    ReturnToHeap(s->Self);
    return nullptr;
  }
  s->Io = io;
  s->BufferSize = buffer_size;
  s->BufferStart = 0;
  s->Count = 0;
  s->Filled = 0;
  s->Next = s->Buffer;
  return s;
}

HostIo* DestroyReader(BufferedStream* s) {
  HostIo* io = s->Io;
  if (s->Buffer != nullptr) ReturnToHeap(s->Buffer);
  ReturnToHeap(s->Self);
  return io;
}

}  // namespace owfilter
