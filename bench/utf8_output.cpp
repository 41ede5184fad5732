/*
 * Collects encoded characters in the caller's Utf8Output and writes them out when room runs short.
 * The caller flushes once more at the end, which also reports any earlier failure.
 */
#include "utf8_output.h"

#include <unistd.h>

#include <cerrno>

namespace owbench {

bool FlushUtf8(Utf8Output& out) {
  std::size_t done = 0;
  while (done < out.used && !out.failed) {
    // write may take only part of the data, so the loop resumes at done; EINTR simply retries.
    const ssize_t n = write(out.fd, out.bytes + done, out.used - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR)
      out.failed = true;
  }
  // Emptied even after a failure, so later appends still have room.
  out.used = 0;
  return !out.failed;
}

void AppendUtf8(uint32_t code, uintptr_t user1, uintptr_t) {
  auto& out = *reinterpret_cast<Utf8Output*>(user1);
  if (out.used + 4 > Utf8Output::kCapacity) FlushUtf8(out);
  char* p = out.bytes + out.used;
  if (code < 0x80) {
    p[0] = static_cast<char>(code);
    out.used += 1;
  } else if (code < 0x800) {
    p[0] = static_cast<char>(0xC0 | (code >> 6));
    p[1] = static_cast<char>(0x80 | (code & 0x3F));
    out.used += 2;
  } else {
    p[0] = static_cast<char>(0xE0 | (code >> 12));
    p[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    p[2] = static_cast<char>(0x80 | (code & 0x3F));
    out.used += 3;
  }
}

}  // namespace owbench
