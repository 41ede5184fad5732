// The buffered reader over the host's I/O object: bytes one at a time, one
// step back, the offset of the next byte, and repositioning.
#ifndef MODULE_READER_BUFFERED_STREAM_H
#define MODULE_READER_BUFFERED_STREAM_H

#include <cstddef>
#include <cstdint>

#include "reader/host_io.h"

struct BufferedStream {
  int32_t Count;         // buffered bytes not yet handed out, from Next
  uint32_t Filled;       // bytes the last fill placed in Buffer
  int64_t BufferStart;   // file offset of Buffer[0]
  const uint8_t* Next;   // next byte to hand out while Count > 0
  HostIo* Io;            // the host's object; used, never owned
  BufferedStream* Self;  // the record, freed through this pointer
  uint8_t* Buffer;       // BufferSize bytes from the process heap
  uint32_t BufferSize;
};

static_assert(offsetof(BufferedStream, Count) == 0);
static_assert(offsetof(BufferedStream, Filled) == 4);
static_assert(offsetof(BufferedStream, BufferStart) == 8);
static_assert(offsetof(BufferedStream, Next) == 16);
static_assert(offsetof(BufferedStream, Io) == 24);
static_assert(offsetof(BufferedStream, Self) == 32);
static_assert(offsetof(BufferedStream, Buffer) == 40);
static_assert(offsetof(BufferedStream, BufferSize) == 48);

namespace owfilter {

// ReadByte's answer when no byte could be had.
constexpr uint16_t READ_END = 0xFFFF;

// Refills the buffer at the offset just past it; returns its first byte
// (already handed out) or READ_END.
uint16_t Fill(BufferedStream* s);

inline uint16_t ReadByte(BufferedStream* s) {
  if (--s->Count >= 0) return *s->Next++;
  return Fill(s);
}

// Count and Next taken into locals, so that a per-byte loop that calls no
// routine keeps them in registers instead of reading and writing the record
// for every byte. PutCursor must run before any other reader operation and
// before the loop lets go of the reader.
struct ReaderCursor {
  int32_t count;
  const uint8_t* next;
};

inline ReaderCursor TakeCursor(const BufferedStream* s) { return {s->Count, s->Next}; }

inline void PutCursor(BufferedStream* s, ReaderCursor c) {
  s->Count = c.count;
  s->Next = c.next;
}

// Next where Count places it, for a loop that keeps only Next in a register
// and Count in the record (exact for CurrentOffset, VwStreamTell, at every
// routine call), and may have been left from inside a routine by longjmp
// with the record's Next behind. Between operations Next = Buffer + Filled -
// Count wherever a byte is buffered, and with no byte buffered the next
// ReadByte fills.
inline const uint8_t* NextFromCount(const BufferedStream* s) {
  return s->Buffer + (static_cast<int64_t>(s->Filled) - s->Count);
}

// ReadByte over the cursor: the record is touched only by a fill.
inline uint16_t ReadByte(BufferedStream* s, ReaderCursor& c) {
  if (--c.count >= 0) return *c.next++;
  PutCursor(s, c);
  const uint16_t first = Fill(s);
  c = TakeCursor(s);
  return first;
}

// Steps back over the byte the immediately preceding ReadByte returned.
inline void UnreadByte(BufferedStream* s) {
  ++s->Count;
  --s->Next;
}

inline void UnreadByte(ReaderCursor& c) {
  ++c.count;
  --c.next;
}

// Offset of the next byte: the low 32 bits, wrapping.
inline uint32_t CurrentOffset(const BufferedStream* s) {
  return static_cast<uint32_t>(s->BufferStart) + s->Filled -
         static_cast<uint32_t>(s->Count);
}

// Makes the next ReadByte return the byte at target: inside the buffer
// without a host call, otherwise through the host's 32-bit Seek.
void Reposition(BufferedStream* s, uint32_t target);

// A new reader over io with the read-buffer size of option 112, or null when
// the heap refuses the record or the buffer.
BufferedStream* CreateReader(HostIo* io);

// Frees the buffer and the record; returns the host's object.
HostIo* DestroyReader(BufferedStream* s);

}  // namespace owfilter

#endif
