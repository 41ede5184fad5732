// Rulers: a line-spacing code, then one byte per column (a stop byte marks a
// tab stop) up to the closing end byte.
#ifndef MODULE_DECODER_RULER_H
#define MODULE_DECODER_RULER_H

#include <cstdint>

#include "decoder/doc_state.h"
#include "decoder/stop_index.h"
#include "reader/buffered_stream.h"

namespace owfilter {

// Reads the ruler where the reader stands into LineSpacing, TabColumns,
// TabCount and the stop index. Returns 0, or OW_ERR_END_OF_DATA when the
// data ended first (the stop count then stays as it was).
uint16_t ParseRuler(BufferedStream* s, DocState& d, StopIndex& index);

}  // namespace owfilter

#endif
