// Announcements of the state the host needs at the start of every chunk and
// after every ruler.
#ifndef MODULE_DECODER_STATE_ANNOUNCEMENTS_H
#define MODULE_DECODER_STATE_ANNOUNCEMENTS_H

#include "decoder/document.h"

namespace owfilter {

// The tab stops in force: property 21, one EmitTabStop per stop, property 23.
void EmitTabStops(const Document& document);

// Attributes 2 and 4, on or off.
void EmitAttrState(const Document& document);

}  // namespace owfilter

#endif
