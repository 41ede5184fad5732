#include "decoder/ruler.h"

#include <emmintrin.h>

#include <array>
#include <cstring>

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

// Entry j of the result: stops_before plus the stop bytes among the 16 at p
// up to byte j, the stop index's entries for those columns.
inline __m128i StopsUpTo(const uint8_t* p, int stops_before) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // 0 - (-1) where a stop stands, then prefix sums over the 16 bytes.
  __m128i n =
      _mm_sub_epi8(_mm_setzero_si128(), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kRulerStop)));
  n = _mm_add_epi8(n, _mm_slli_si128(n, 1));
  n = _mm_add_epi8(n, _mm_slli_si128(n, 2));
  n = _mm_add_epi8(n, _mm_slli_si128(n, 4));
  n = _mm_add_epi8(n, _mm_slli_si128(n, 8));
  return _mm_add_epi8(n, _mm_set1_epi8(static_cast<char>(stops_before)));
}

// The stops found so far and the stop index's entries for the columns read;
// a ruler is complete at its end byte or its last allowed stop. Entries
// count the stops at or before their column, the index of the first stop
// beyond it; past the last column read they are never looked at (limit).
struct StopCollector {
  DocState& d;
  StopIndex& index;
  int stops = 0;

  // Takes the stop or end byte at column; returns whether the ruler is done.
  bool Take(uint8_t byte, uint32_t column) {
    if (byte == kRulerEnd) return true;
    d.TabColumns[stops++] = static_cast<uint8_t>(column);
    return stops == owformat::kMaxTabStops;
  }

  // The entries of the 16 columns from column, whose bytes are at p; called
  // before their stops are taken.
  void IndexSixteen(const uint8_t* p, uint32_t column) {
    if (column >= kIndexedColumns) return;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index.first_beyond + column),
                     StopsUpTo(p, stops));
  }

  // The entry of one column, after its byte is taken.
  void IndexOne(uint32_t column) {
    if (column < kIndexedColumns)
      index.first_beyond[column] = static_cast<uint8_t>(stops);
  }

  // Past the ruler's last column, at or after its last stop, no stop lies
  // beyond. A ruler of more columns than the index holds leaves stops out of
  // order; the entries stay valid places to start a search.
  void Finish(uint32_t columns) {
    index.limit = columns < kIndexedColumns ? columns : kIndexedColumns;
    d.TabCount = static_cast<int16_t>(stops);
  }

  // A cut ruler has overwritten stops but not their count: every search
  // starts where the tab's line stands.
  void Cut() {
    std::memset(index.first_beyond, 0, sizeof index.first_beyond);
    index.limit = kIndexedColumns;
  }
};

}  // namespace

uint16_t ParseRuler(BufferedStream* s, DocState& d, StopIndex& index) {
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
  StopCollector found{d, index};
  uint32_t column = 0;  // of the byte at cursor.next
  // Most of a ruler is columns without a stop: sixteen buffered bytes are
  // looked at in one step, and only their stop and end bytes one by one.
  // Fewer than sixteen left in the buffer are read one at a time, refilling.
  for (bool done = false; !done;) {
    if (cursor.count >= kVectorBytes) {
      uint32_t consumed = kVectorBytes;
      found.IndexSixteen(cursor.next, column);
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
      found.Cut();
      return OW_ERR_END_OF_DATA;
    }
    if (IsMarker(byte)) done = found.Take(static_cast<uint8_t>(byte), column);
    found.IndexOne(column);
    ++column;
  }
  PutCursor(s, cursor);
  found.Finish(column);
  return 0;
}

}  // namespace owfilter
