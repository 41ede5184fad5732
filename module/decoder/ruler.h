// Rulers: a line-spacing code, then one byte per column (0x10 marks a tab
// stop) up to the closing 0x11.
#ifndef MODULE_DECODER_RULER_H
#define MODULE_DECODER_RULER_H

#include <cstdint>

#include "abi/filter_proc.h"
#include "reader/buffered_stream.h"

namespace owfilter {

enum class RulerReport : uint32_t { kSilent = 0, kLineSpacing = 1 };

// Reads the ruler where the reader stands into LineSpacing, TabColumns and
// TabCount. Returns 0, or OW_ERR_END_OF_DATA when the data ended first (the
// stop count then stays as it was and nothing is reported).
uint16_t ParseRuler(BufferedStream *s, RulerReport report, FilterProc *proc);

// Announces the tab stops in force: property 21, one EmitTabStop per stop,
// property 23.
void EmitTabStops(FilterProc *proc);

// Announces attributes 2 and 4, on or off.
void EmitAttrState(FilterProc *proc);

}  // namespace owfilter

#endif
