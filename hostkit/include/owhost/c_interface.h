// What a C interface over the kit does at its edge: a failure becomes -1
// (or null) and a message in the caller's buffer, and a conversion's report
// fills the caller's owhost_result. The kit's C API and the model's use it.
#ifndef OWHOST_C_INTERFACE_H
#define OWHOST_C_INTERFACE_H

#include <cstddef>
#include <cstdio>
#include <exception>

#include "owhost/convert.h"
#include "owhost/owhost.h"

namespace owhost {

inline void WriteCError(char* err, size_t err_size, const char* message) {
  if (err != nullptr && err_size > 0) std::snprintf(err, err_size, "%s", message);
}

inline void FillCResult(const ConvertReport& report, owhost_result* result) {
  if (result == nullptr) return;
  result->status =
      report.status == ReadStatus::kComplete ? OWHOST_COMPLETE : OWHOST_ENDED_EARLY;
  result->end_offset = report.end_offset;
  result->error = report.error;
  result->read_calls = report.read_calls;
}

// What `run` returns, or `failed` with the exception's message in `err`.
template <typename Result, typename Run>
Result CatchingIntoC(char* err, size_t err_size, Result failed, Run run) {
  try {
    return run();
  } catch (const std::exception& e) {
    WriteCError(err, err_size, e.what());
  } catch (...) {
    WriteCError(err, err_size, "unknown failure");
  }
  return failed;
}

}  // namespace owhost

#endif  // OWHOST_C_INTERFACE_H
