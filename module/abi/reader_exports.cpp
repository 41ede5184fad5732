// Creating, ending and querying a document's reader.
#include "abi/export.h"
#include "abi/filter_proc.h"
#include "owfilter/exports.h"
#include "reader/buffered_stream.h"
#include "routines/output_routines.h"

OW_EXPORT void VwLocalUp(HostIo* io, BufferedStream** stream_out, FilterProc* proc) {
  // Without an I/O object or a place for the handle, no reader is made: a
  // reader nobody holds could never be freed.
  if (stream_out != nullptr) {
    *stream_out = io != nullptr ? owfilter::CreateReader(io) : nullptr;
  }
  if (proc != nullptr)
    owfilter::ResetRoutines(proc->document.routines, DoNothingRoutine());
}

OW_EXPORT void VwLocalDown(BufferedStream* stream, HostIo** io_out) {
  HostIo* io = stream != nullptr ? owfilter::DestroyReader(stream) : nullptr;
  if (io_out != nullptr) *io_out = io;
}

OW_EXPORT uint16_t VwStreamTell(BufferedStream* stream, uint32_t* offset_out) {
  if (stream == nullptr || offset_out == nullptr) return OW_ERR_END_OF_DATA;
  *offset_out = owfilter::CurrentOffset(stream);
  return 0;
}
