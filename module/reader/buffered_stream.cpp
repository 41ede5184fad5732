#include "reader/buffered_stream.h"

namespace owfilter {
namespace {

// Brings the host object to BufferStart, asking where it stands first so that
// sequential reading costs no seek. Returns false when the seek failed.
bool PositionHost(BufferedStream* s) {
  HostIo* io = s->Io;
  const bool wide = io->GetInfo(io, OW_HOSTIO_QUERY_64BIT, nullptr) == 0 &&
                    io->Seek64 != nullptr && io->Tell64 != nullptr;
  if (wide) {
    int64_t position = 0;
    io->Tell64(io, &position);
    return position == s->BufferStart ||
           io->Seek64(io, OW_SEEK_FROM_START, s->BufferStart) == 0;
  }
  uint32_t position = 0;
  io->Tell(io, &position);
  return static_cast<int64_t>(position) == s->BufferStart ||
         io->Seek(io, OW_SEEK_FROM_START, static_cast<uint32_t>(s->BufferStart)) == 0;
}

}  // namespace

uint16_t Fill(BufferedStream* s) {
  s->BufferStart += s->Filled;  // pass over the buffer that is used up
  // A host that cannot go to the buffer's place, or fails its read, ends the
  // data there.
  if (!PositionHost(s) || s->Io->Read(s->Io, s->Buffer, s->BufferSize, &s->Filled) != 0) {
    s->Filled = 0;
  } else if (s->Filled > s->BufferSize) {
    s->Filled = s->BufferSize;  // never hand out bytes that were not read
  }
  s->Next = s->Buffer + 1;
  if (s->Filled == 0) {
    s->Count = 0;
    return READ_END;
  }
  s->Count = static_cast<int32_t>(s->Filled - 1);
  return s->Buffer[0];
}

void Reposition(BufferedStream* s, uint32_t target) {
  const int64_t wide_target = target;
  if (s->BufferStart <= wide_target && wide_target < s->BufferStart + s->Filled) {
    const auto inside = static_cast<uint32_t>(wide_target - s->BufferStart);
    s->Count = static_cast<int32_t>(s->Filled - inside);
    s->Next = s->Buffer + inside;
    return;
  }
  s->Count = 0;
  s->Filled = 0;
  s->Io->Seek(s->Io, OW_SEEK_FROM_START, target);  // a failure shows at the next fill
  s->BufferStart = wide_target;
}

}  // namespace owfilter
