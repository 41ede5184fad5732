/*
 * Takes one document through the module's entry points: instance and reader are made, routines
 * installed, the stream opened and read once, then both are released.
 */
#include "module_decode.h"

#include <stdexcept>

#include "null_routines.h"
#include "owfilter/exports.h"
#include "owfilter/platform.h"

namespace owbench {

void SetReadBufferKb(uint32_t kilobytes) {
  OwSetGlobalOption(OW_OPTION_READ_BUFFER_KB, &kilobytes, sizeof kilobytes);
}

uint16_t ModuleDecode(const owhost::EntryPoints& entry, HostIo* io) {
  FilterProc* proc = entry.alloc_proc();
  if (proc == nullptr) throw std::runtime_error("VwAllocProc refused");
  BufferedStream* stream = nullptr;
  entry.local_up(io, &stream, proc);
  // The instance already exists at this point, so it is freed before throwing; local_down is
  // skipped because there is no reader.
  if (stream == nullptr) {
    entry.free_proc(proc);
    throw std::runtime_error("VwLocalUp made no reader");
  }
  InstallNullRoutines(entry.set_so_rtn, proc);
  entry.set_user(0, 0, proc);
  entry.stream_open(stream, 0, 0, nullptr, proc);
  const uint16_t result = entry.stream_read(stream, proc);
  HostIo* returned = nullptr;
  entry.local_down(stream, &returned);
  entry.free_proc(proc);
  return result;
}

}  // namespace owbench
