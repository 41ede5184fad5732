// Starting a document and coming back to a saved point.
#ifndef MODULE_DECODER_OPEN_SEEK_H
#define MODULE_DECODER_OPEN_SEEK_H

#include <cstdint>

#include "decoder/document.h"
#include "reader/buffered_stream.h"

namespace owfilter {

// A fresh state with the starting values, the initial ruler read where the
// reader stands, and the reader left at the text's start. file_info, unless
// null, receives the format's description. Returns ParseRuler's result.
uint16_t OpenDocument(BufferedStream* s, Document& document, void* file_info);

// Reads the ruler at the saved RulerOffset again and leaves the reader at
// the saved ResumeOffset. Returns ParseRuler's result.
uint16_t SeekDocument(BufferedStream* s, Document& document);

}  // namespace owfilter

#endif
