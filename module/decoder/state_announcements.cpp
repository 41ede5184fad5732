// Announcements of state the host needs at the start of every chunk.
#include "routines/routine_calls.h"
#include "routines/tab_stop_record.h"
#include "support/stack_guard.h"
#include "decoder/ruler.h"

namespace owfilter {

void EmitTabStops(FilterProc *proc) {
  // The host receives the address of this record; the guard behind it
  // catches a host that writes past its 16 bytes.
  Guarded<TabStopRecord> record{};
  static_assert(offsetof(Guarded<TabStopRecord>, guard) == sizeof(TabStopRecord));
  record.Arm();
  const DocState &d = proc->state;
  EmitProperty(proc, OW_PROP_TABS_BEGIN, 0);
  for (int16_t i = 0; i < d.TabCount; ++i) {
    record.storage = TabStopRecord{kTabStopKind, {}, d.TabColumns[i] * OW_TWIPS_PER_COLUMN};
    EmitTabStop(proc, &record.storage);
  }
  EmitProperty(proc, OW_PROP_TABS_END, 0);
  record.Check();
}

void EmitAttrState(FilterProc *proc) {
  const uint16_t flags = proc->state.save.AttrFlags;
  EmitProperty(proc, OW_PROP_ATTRIBUTE, OW_ATTR_2, (flags & kAttrBit2) != 0 ? 1 : 0);
  EmitProperty(proc, OW_PROP_ATTRIBUTE, OW_ATTR_4, (flags & kAttrBit4) != 0 ? 1 : 0);
}

}  // namespace owfilter
