// A HostIo that forwards every call to an inner object and counts the Read
// calls, to show how often the module asks the host for bytes.
#ifndef BENCH_COUNTING_IO_H
#define BENCH_COUNTING_IO_H

#include <cstdint>

#include "owfilter/host_io.h"

namespace owbench {

class CountingIo {
 public:
  explicit CountingIo(HostIo* inner);
  CountingIo(const CountingIo&) = delete;
  CountingIo& operator=(const CountingIo&) = delete;

  HostIo* io() { return &base_; }
  uint64_t reads() const { return reads_; }

 private:
  friend struct CountingIoCalls;
  HostIo base_;  // first: the module hands this address back
  HostIo* inner_;
  uint64_t reads_ = 0;
};

}  // namespace owbench

#endif
