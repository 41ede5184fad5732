// Whole-document conversion on top of Session: open, decode to the end
// with the chosen stop policy, keep a checkpoint at every stop, and render
// again from any of them into a fresh instance.
#ifndef OWHOST_CONVERT_H
#define OWHOST_CONVERT_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "owhost/event_sink.h"
#include "owhost/session.h"

namespace owhost {

struct ConvertOptions {
  SessionOptions session;        // read-buffer size and stop policy
  bool declare_section = true;   // call VwStreamSection before decoding
  bool keep_checkpoints = true;  // save a checkpoint at every stop
};

struct ConvertReport {
  ReadStatus status = ReadStatus::kEndedEarly;  // kComplete or kEndedEarly
  uint32_t end_offset = 0;                      // VwStreamTell after the last call
  uint32_t error = 0;                           // AbortRead's code when ended early
  uint16_t open_result = 0;                     // VwStreamOpen / VwStreamSeek result
  uint64_t read_calls = 0;                      // VwStreamRead calls made
  std::vector<Checkpoint> checkpoints;          // one per stop, in order
};

// Opens the document on `io` and decodes it to its end (or to where the data
// ends) into `sink`.
ConvertReport Convert(const Module& module, HostIo* io, EventSink& sink,
                      const ConvertOptions& options = {});
// The same over a file. Throws std::system_error when it cannot be opened.
ConvertReport ConvertFile(const Module& module, const std::string& path, EventSink& sink,
                          const ConvertOptions& options = {});
// The same over a memory buffer.
ConvertReport ConvertMemory(const Module& module, const void* data, size_t size,
                            EventSink& sink, const ConvertOptions& options = {});

// Restores `checkpoint` into a fresh instance on `io` (VwAllocProc,
// VwLocalUp, routines, VwSetData, VwStreamSeek) and decodes on to the end.
// The events equal those an uninterrupted run makes after that point, apart
// from the state announcements at the start of every VwStreamRead call.
ConvertReport RenderFromCheckpoint(const Module& module, HostIo* io,
                                   const Checkpoint& checkpoint, EventSink& sink,
                                   const ConvertOptions& options = {});
// The same from checkpoints[k]; throws std::out_of_range for a bad k.
ConvertReport RenderFromCheckpoint(const Module& module, HostIo* io,
                                   std::span<const Checkpoint> checkpoints, size_t k,
                                   EventSink& sink, const ConvertOptions& options = {});

}  // namespace owhost

#endif  // OWHOST_CONVERT_H
