#include "limit_loop.h"

#include <cstdlib>
#include <new>

namespace owbench {

uint16_t LimitFill(LimitReader* r) {
  uint32_t filled = 0;
  if (r->io->Read(r->io, r->buffer, r->size, &filled) != 0 || filled == 0) {
    r->count = 0;
    return kLimitEnd;
  }
  r->next = r->buffer + 1;
  r->count = static_cast<int32_t>(filled - 1);
  return r->buffer[0];
}

void RunLimitLoop(LimitReader* r, const CharacterOutput* out) {
  for (;;) {
    const uint16_t t = LimitReadByte(r);
    switch (t) {
      case 0x20 ... 0x7E:
        out->emit(t, out->user1, out->user2);
        break;
      case kLimitEnd:
        return;
      default:
        break;
    }
  }
}

void LimitDecode(HostIo* io, uint32_t buffer_size, const CharacterOutput& out) {
  auto* buffer = static_cast<uint8_t*>(std::malloc(buffer_size));
  if (buffer == nullptr) throw std::bad_alloc();
  LimitReader reader{0, buffer, io, buffer, buffer_size};
  RunLimitLoop(&reader, &out);
  std::free(buffer);
}

}  // namespace owbench
