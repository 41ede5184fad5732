// The limit: the least work any decoder behind this interface must do. A
// reader of the module's shape fills its buffer through the host's Read and
// hands out bytes inline; a switch looks at every byte; every character goes
// out through one indirect call with the module's argument list. No column,
// no document state, no counters.
#ifndef BENCH_LIMIT_LOOP_H
#define BENCH_LIMIT_LOOP_H

#include <cstdint>

#include "owfilter/host_io.h"
#include "owfilter/host_routines.h"

namespace owbench {

struct LimitReader {
  int32_t count;  // bytes not yet handed out, from next
  const uint8_t* next;
  HostIo* io;
  uint8_t* buffer;
  uint32_t size;
};

// Where the characters go: the routine and the two values it is called with.
struct CharacterOutput {
  OwValueRoutine emit;
  uintptr_t user1;
  uintptr_t user2;
};

constexpr uint16_t kLimitEnd = 0xFFFF;

// Refills the buffer from the host; returns its first byte or kLimitEnd.
uint16_t LimitFill(LimitReader* r);

inline uint16_t LimitReadByte(LimitReader* r) {
  if (--r->count >= 0) return *r->next++;
  return LimitFill(r);
}

// Reads every byte of the object until the data ends.
void RunLimitLoop(LimitReader* r, const CharacterOutput* out);

// Reads the whole of io with a buffer of buffer_size bytes, from the heap.
void LimitDecode(HostIo* io, uint32_t buffer_size, const CharacterOutput& out);

}  // namespace owbench

#endif
