// The host kit: load the OfficeWriter filter module, feed it documents
// through ready-made I/O objects and receive its output in an EventSink.
//
//   owhost::Module module;                    // libowfilter.so.1 beside the kit
//   MySink sink;                              // derives from owhost::EventSink
//   auto report = owhost::ConvertFile(module, "letter.ow", sink);
//
// module.h      loading, entry points, build date and time
// io_objects.h  FileIo, MemoryIo, InstrumentedIo
// routine_sink.h each routine's sink method and C callback; RoutineSink
// session.h     Session (one instance decoding one document), stop policy, checkpoints
// convert.h     whole-document conversion and rendering from a checkpoint
// owhost.h      the same in C
// owformat/detection.h  whether bytes are an OfficeWriter document (the kit carries it)
#ifndef OWHOST_HOST_KIT_H
#define OWHOST_HOST_KIT_H

#include "owformat/detection.h"
#include "owhost/convert.h"
#include "owhost/event_sink.h"
#include "owhost/io_objects.h"
#include "owhost/module.h"
#include "owhost/routine_sink.h"
#include "owhost/session.h"

#endif  // OWHOST_HOST_KIT_H
