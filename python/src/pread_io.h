// A HostIo object over a file descriptor that reads with pread(), from an
// offset of its own: several decodes of one document (on several threads)
// share the descriptor without moving each other's position, and a document
// may start where a file object stood when it was opened.
#ifndef OWREADER_PREAD_IO_H
#define OWREADER_PREAD_IO_H

#include <cstdint>

#include "owfilter/host_io.h"

namespace owreader {

class PreadIo {
 public:
  // Reads `fd`, which must stay open while the object lives, taking file
  // offset `start` as the document's offset 0.
  PreadIo(int fd, int64_t start);
  PreadIo(const PreadIo&) = delete;
  PreadIo& operator=(const PreadIo&) = delete;

  HostIo* io() { return &base_; }

 private:
  friend struct PreadIoCalls;
  HostIo base_;  // must stay first: the module hands this address back
  int fd_;
  int64_t start_;
  int64_t position_ = 0;  // in the document
};

}  // namespace owreader

#endif  // OWREADER_PREAD_IO_H
