// A HostIo over bytes in memory that logs every call the module makes and
// can be told to fail any of them or answer as a hostile host: the
// instrumented I/O object (owhostio/instrumented_io.h) over the bytes, with
// its log kept.
#ifndef TESTS_SUPPORT_SCRIPTED_IO_H
#define TESTS_SUPPORT_SCRIPTED_IO_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "owhostio/instrumented_io.h"
#include "owhostio/memory_io.h"

namespace owtest {

using owhostio::IoCall;
using IoLogEntry = owhostio::IoRecord;
using Persistence = owhostio::InstrumentedIo::Persistence;

namespace scripted_detail {
// The bytes and the object over them, made before the wrapper.
struct Bytes {
  explicit Bytes(std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)), memory_(bytes_.data(), bytes_.size()) {}
  std::vector<uint8_t> bytes_;
  owhostio::MemoryIo memory_;
};
}  // namespace scripted_detail

class ScriptedIo : private scripted_detail::Bytes, public owhostio::InstrumentedIo {
 public:
  explicit ScriptedIo(std::vector<uint8_t> bytes = {});

  // Moves the object behind the module's back (no call is logged).
  void set_position(int64_t position);
  // Calls of a kind in the log.
  size_t CountOf(IoCall call) const;
};

}  // namespace owtest

#endif
