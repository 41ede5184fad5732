// Decoding a whole document through the module's exported entry points, as a
// host does, with do-nothing routines for every id.
#ifndef BENCH_MODULE_DECODE_H
#define BENCH_MODULE_DECODE_H

#include <cstdint>

#include "owhost/module.h"

namespace owbench {

// Sets the host's option 112 (read-buffer size in kilobytes) for the readers
// created from now on.
void SetReadBufferKb(uint32_t kilobytes);

// VwLocalUp, the routines, VwStreamOpen, one VwStreamRead, VwLocalDown.
// Returns VwStreamRead's result (0 at the end of the document). Throws
// std::runtime_error when the module cannot create an instance or reader.
uint16_t ModuleDecode(const owhost::EntryPoints& entry, HostIo* io);

}  // namespace owbench

#endif
