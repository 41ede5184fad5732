// One document being decoded: its state and the host's routines its calls
// go to. The instance record begins with it, so that the decoder reaches
// both from one pointer (one register in the per-byte loop).
#ifndef MODULE_DECODER_DOCUMENT_H
#define MODULE_DECODER_DOCUMENT_H

#include <cstddef>

#include "decoder/doc_state.h"
#include "decoder/stop_index.h"
#include "routines/output_routines.h"

namespace owfilter {

struct Document {
  DocState state;           // zero until VwStreamOpen sets it up
  OutputRoutines routines;  // zero until VwLocalUp, VwSetSoRtn, VwSetUser
  StopIndex stop_index;     // set with the state's stops, by ParseRuler
};

static_assert(offsetof(Document, state) == 0);
static_assert(offsetof(Document, routines) == kDocStateSize);

}  // namespace owfilter

#endif
