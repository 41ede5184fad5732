#include "decoder/ruler.h"

#include <emmintrin.h>

#include <array>

#include "owfilter/host_routines.h"
#include "owformat/facts.h"

namespace owfilter {
namespace {

using owformat::kRulerEnd;
using owformat::kRulerStop;
// Bytes looked at in one step.
constexpr int32_t kVectorBytes = 16;

// owformat::LineSpacingOfCode as a table by code byte: one load, where a
// comparison per code would mispredict on documents that change spacing.
constexpr auto kLineSpacingOfCode = [] {
  std::array<uint16_t, 256> twips{};
  twips.fill(owformat::kDefaultLineSpacing);
  for (const owformat::LineSpacingCode& entry : owformat::kLineSpacingCodes) {
    twips[entry.code] = entry.twips;
  }
  return twips;
}();

// Stops and the end differ in bit 0 only, so one comparison finds both.
static_assert((kRulerStop | 1) == kRulerEnd);
constexpr bool IsMarker(uint16_t byte) { return (byte | 1) == kRulerEnd; }

// Bit i set where byte i of the 16 at p is a stop or the end.
inline uint32_t MarkerMask(const uint8_t* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i marks =
      _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(1)), _mm_set1_epi8(kRulerEnd));
  return static_cast<uint32_t>(_mm_movemask_epi8(marks));
}

// The stops found so far; a ruler is complete at its end byte or its last
// allowed stop.
struct StopCollector {
  DocState& d;
  int stops = 0;

  // Takes the stop or end byte at column; returns whether the ruler is done.
  bool Take(uint8_t byte, uint32_t column) {
    if (byte == kRulerEnd) return true;
    d.TabColumns[stops++] = static_cast<uint8_t>(column);
    return stops == owformat::kMaxTabStops;
  }
};

}  // namespace

uint16_t ParseRuler(BufferedStream* s, DocState& d) {
  // No routine is called while the ruler is read: the reader stays in
  // registers until it is done.
  ReaderCursor cursor = TakeCursor(s);
  const uint16_t code = ReadByte(s, cursor);
  if (code == READ_END) {
    PutCursor(s, cursor);
    return OW_ERR_END_OF_DATA;
  }
  d.save.LineSpacing = kLineSpacingOfCode[code & 0xFF];
  // The code byte is also column 0, which may hold a stop or the end.
  UnreadByte(cursor);
  StopCollector found{d};
  uint32_t column = 0;  // of the byte at cursor.next
  // Most of a ruler is columns without a stop: sixteen buffered bytes are
  // looked at in one step, and only their stop and end bytes one by one.
  // Fewer than sixteen left in the buffer are read one at a time, refilling.
  for (bool done = false; !done;) {
    if (cursor.count >= kVectorBytes) {
      uint32_t consumed = kVectorBytes;
      for (uint32_t marks = MarkerMask(cursor.next); marks != 0; marks &= marks - 1) {
        const auto i = static_cast<uint32_t>(__builtin_ctz(marks));
        if (found.Take(cursor.next[i], column + i)) {
          consumed = i + 1;
          done = true;
          break;
        }
      }
      cursor.next += consumed;
      cursor.count -= static_cast<int32_t>(consumed);
      column += consumed;
      continue;
    }
    const uint16_t byte = ReadByte(s, cursor);
    if (byte == READ_END) {
      PutCursor(s, cursor);
      return OW_ERR_END_OF_DATA;
    }
    if (IsMarker(byte)) done = found.Take(static_cast<uint8_t>(byte), column);
    ++column;
  }
  PutCursor(s, cursor);
  d.TabCount = static_cast<int16_t>(found.stops);
  return 0;
}

}  // namespace owfilter
