// Ready-made HostIo objects, from the owhostio library the kit carries: over
// a file (FileIo), over a memory buffer (MemoryIo), and a wrapper that logs,
// counts and fails calls (InstrumentedIo). Tests, fuzzers, benchmarks and
// tools share them; code that must not depend on the kit (the module's own
// tests) uses owhostio directly.
#ifndef OWHOST_IO_OBJECTS_H
#define OWHOST_IO_OBJECTS_H

#include "owhostio/file_io.h"
#include "owhostio/instrumented_io.h"
#include "owhostio/memory_io.h"

namespace owhost {

using owhostio::FileIo;
using owhostio::InstrumentedIo;
using owhostio::IoCall;
using owhostio::IoCallName;
using owhostio::IoRecord;
using owhostio::kIoCallKinds;
using owhostio::MemoryIo;

}  // namespace owhost

#endif  // OWHOST_IO_OBJECTS_H
