// The token decoder: turns the document's bytes into output-routine calls,
// one token at a time, and returns at a requested stop or at the end of the
// document. Each token's calls are made before the next byte is read.
#ifndef MODULE_DECODER_TOKEN_DECODER_H
#define MODULE_DECODER_TOKEN_DECODER_H

#include <cstdint>

#include "decoder/document.h"
#include "reader/buffered_stream.h"

namespace owfilter {

// One chunk, from where the reader stands: the state announcements, then
// tokens up to a stop the host asks for (0), the end of the document (0) or
// the end of the data (AbortRead, then OW_ERR_END_OF_DATA should it return).
uint16_t DecodeChunk(BufferedStream* s, Document& document);

}  // namespace owfilter

#endif
