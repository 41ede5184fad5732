// A HostIo object over a librevenge input stream, so that the filter module
// reads the caller's stream as it decodes, without a copy of the document.
#ifndef LIBOFFICEWRITER_STREAM_IO_H
#define LIBOFFICEWRITER_STREAM_IO_H

#include <librevenge-stream/librevenge-stream.h>

#include <cstdint>

#include "owfilter/host_io.h"

namespace libofficewriter {

// Positions are the object's own: the module may seek past the end of the
// stream (reads there deliver 0 bytes), which a librevenge stream refuses.
// The stream is moved to the position before each read.
class StreamIo {
 public:
  explicit StreamIo(librevenge::RVNGInputStream& input) : input_(&input) {}
  StreamIo(const StreamIo&) = delete;
  StreamIo& operator=(const StreamIo&) = delete;

  HostIo* io() { return &base_; }

 private:
  friend struct StreamIoCalls;
  HostIo base_ = kTable;  // must stay first: the object is standard-layout
  librevenge::RVNGInputStream* input_;
  int64_t pos_ = 0;

  static const HostIo kTable;
};

// The stream's size, from its end; -1 when the stream cannot seek there.
// Leaves the stream at its start.
int64_t StreamSize(librevenge::RVNGInputStream& input);

}  // namespace libofficewriter

#endif  // LIBOFFICEWRITER_STREAM_IO_H
