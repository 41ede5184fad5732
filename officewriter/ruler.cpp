#include "officewriter/ruler.h"

#include "filter/host_routines/routine_calls.h"

namespace owfilter {
namespace {

constexpr uint16_t kRulerStop = 0x10;
constexpr uint16_t kRulerEnd = 0x11;

uint16_t LineSpacingOfCode(uint16_t code) {
  switch (code) {
    case '2': return 480;
    case '3': return 720;
    case 'H': return 120;
    case 'Q': return 60;
    case 'W': return 360;
    default: return kDefaultLineSpacing;
  }
}

}  // namespace

uint16_t ParseRuler(BufferedStream *s, RulerReport report, FilterProc *proc) {
  DocState &d = proc->state;
  int stops = 0;
  uint32_t position = 1;  // 1-based index of the byte about to be read
  // No routine is called while the ruler is read: the reader stays in
  // registers until it is done.
  ReaderCursor cursor = TakeCursor(s);
  while (stops < kMaxTabStops) {
    const uint16_t byte = ReadByte(s, cursor);
    if (byte == READ_END) {
      PutCursor(s, cursor);
      return OW_ERR_END_OF_DATA;
    }
    if (position == 1) d.save.LineSpacing = LineSpacingOfCode(byte);
    if (byte == kRulerStop) d.TabColumns[stops++] = static_cast<uint8_t>(position - 1);
    ++position;
    if (byte == kRulerEnd) break;
  }
  PutCursor(s, cursor);
  d.TabCount = static_cast<int16_t>(stops);
  if (report == RulerReport::kLineSpacing) EmitLineSpacing(proc, d.save.LineSpacing);
  return 0;
}

}  // namespace owfilter
