// The lines an InstrumentedIo writes as calls happen, captured in memory.
#ifndef HOSTKIT_TESTS_SUPPORT_IO_TRACE_H
#define HOSTKIT_TESTS_SUPPORT_IO_TRACE_H

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "owhost/io_objects.h"

namespace hostkit_test {

// Runs `use` on an InstrumentedIo over `inner` tracing with `label` and
// returns the lines it wrote, the object gone by then.
inline std::string CaptureTrace(HostIo* inner, const std::string& label,
                                const std::function<void(HostIo*)>& use) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  {
    owhost::InstrumentedIo trace(inner);
    trace.TraceTo(out, label);
    use(trace.io());
  }
  std::fclose(out);
  std::string captured(text, size);
  std::free(text);
  return captured;
}

}  // namespace hostkit_test

#endif  // HOSTKIT_TESTS_SUPPORT_IO_TRACE_H
