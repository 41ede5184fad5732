// The limit: the least work any decoder behind this interface must do. A
// reader of the module's shape fills its buffer through the host's Read and
// hands out bytes inline; every byte is looked at, a character (0x20 to
// 0x7E) first, in one comparison; every character goes out through one
// indirect call with the module's argument list. No column, no document
// state, no counters. The reporting limit below also makes the calls of the
// other tokens the module reports.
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

// Where every reported token goes, for the reporting limit: the routines of
// the ids the module calls for them, each with its own argument list.
struct ReportOutput {
  OwValueRoutine character;
  OwValueRoutine special;
  OwFourValueRoutine property;
  OwBreakRoutine line_break;
  uintptr_t user1;
  uintptr_t user2;
};

// Refills the buffer from the host; returns its first byte or kLimitEnd.
uint16_t LimitFill(LimitReader* r);

inline uint16_t LimitReadByte(LimitReader* r) {
  if (--r->count >= 0) return *r->next++;
  return LimitFill(r);
}

// Read every byte of the object until the data ends (the reporting limit:
// or until the host answers stop at a line break).
void RunLimitLoop(LimitReader* r, const CharacterOutput* out);
void RunReportingLimitLoop(LimitReader* r, const ReportOutput* out);

// Reads the whole of io with a buffer of buffer_size bytes, from the heap.
void LimitDecode(HostIo* io, uint32_t buffer_size, const CharacterOutput& out);

// The reporting limit: the same reader and character test, with one call for
// every token whose report no host can do without: a special character for
// the tabs (0x10, 0x1E) and the mark (0xF0), an attribute property with its
// on/off state for the four toggles, a line break for the line and
// paragraph ends (0x11, 0x7F, 0xC1; the soft one also its special
// character), stopping when the host answers stop. The one state it keeps
// is the toggles' flags. The toggles share one path through a table and the
// tab is tested before the other tokens, so that neither pays for a jump
// table. Tab positions, indents, alignment, fonts, rulers and blocks are
// left out, so it is still less than any decoder must do; like the limit
// loop it takes every byte for a token, those of a ruler too.
void ReportingLimitDecode(HostIo* io, uint32_t buffer_size, const ReportOutput& out);

}  // namespace owbench

#endif
