#include "decoder/state_announcements.h"

#include "owformat/facts.h"
#include "routines/routine_calls.h"
#include "routines/tab_stop_record.h"
#include "support/stack_guard.h"

namespace owfilter {

// The host header's twips per column are the format's.
static_assert(owformat::kTwipsPerColumn == OW_TWIPS_PER_COLUMN);

void EmitTabStops(const Document& document) {
  const OutputRoutines& r = document.routines;
  const DocState& d = document.state;
  // The host receives the address of this record; the guard behind it
  // catches a host that writes past its 16 bytes.
  GuardedFrameStorage<TabStopRecord> record{};
  static_assert(offsetof(GuardedFrameStorage<TabStopRecord>, guard) ==
                sizeof(TabStopRecord));
  record.Arm();
  EmitProperty(r, OW_PROP_TABS_BEGIN, 0);
  for (int16_t i = 0; i < d.TabCount; ++i) {
    record.storage =
        TabStopRecord{kTabStopKind, {}, d.TabColumns[i] * owformat::kTwipsPerColumn};
    EmitTabStop(r, &record.storage);
  }
  EmitProperty(r, OW_PROP_TABS_END, 0);
  record.Check();
}

void EmitAttrState(const Document& document) {
  const OutputRoutines& r = document.routines;
  const uint16_t flags = document.state.save.AttrFlags;
  EmitProperty(r, OW_PROP_ATTRIBUTE, OW_ATTR_2, (flags & OW_ATTR_FLAG_2) != 0 ? 1 : 0);
  EmitProperty(r, OW_PROP_ATTRIBUTE, OW_ATTR_4, (flags & OW_ATTR_FLAG_4) != 0 ? 1 : 0);
}

}  // namespace owfilter
