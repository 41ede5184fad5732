// A HostIo object over a caller's memory buffer (see file_io.h for what
// every object of this library shares).
#ifndef OWHOSTIO_MEMORY_IO_H
#define OWHOSTIO_MEMORY_IO_H

#include <cstddef>
#include <cstdint>

#include "owfilter/host_io.h"

namespace owhostio {

// Reads a caller's buffer, which must outlive the object. Positions may lie
// past the end (reads there deliver 0 bytes); negative ones are refused.
class MemoryIo {
 public:
  MemoryIo(const void* data, size_t size);
  MemoryIo(const MemoryIo&) = delete;
  MemoryIo& operator=(const MemoryIo&) = delete;

  HostIo* io() { return &base_; }
  int64_t position() const { return pos_; }

 private:
  friend struct MemoryIoCalls;
  HostIo base_;  // must stay first
  const uint8_t* data_;
  size_t size_;
  int64_t pos_ = 0;
};

}  // namespace owhostio

#endif  // OWHOSTIO_MEMORY_IO_H
