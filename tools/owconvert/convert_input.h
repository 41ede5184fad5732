// One input (a file, standard input, or an archive member in memory) taken
// from its first bytes to its report: judged a document or not, skipped
// when --resume finds it done, refused or converted, and entered in the
// manifest.
#ifndef OWCONVERT_CONVERT_INPUT_H
#define OWCONVERT_CONVERT_INPUT_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "outcome.h"
#include "owfilter/host_io.h"
#include "owformat/detection.h"
#include "run_context.h"

namespace owconvert {

struct InputSource {
  HostIo* io = nullptr;             // the bytes, for the module
  std::span<const uint8_t> prefix;  // the first min(size, kDetectionPrefix) bytes
  uint64_t size = 0;
  std::function<std::string()> hash;  // the SHA-256, computed when asked for
  // The file's device and inode, when it is a regular file: no output may
  // replace it.
  std::optional<std::pair<dev_t, ino_t>> identity;
};

struct InputPlace {
  std::string path;                   // for the manifest: the file as named
  std::optional<std::string> member;  // and the member inside it
  std::string mtime;
  std::string name;    // for messages
  std::string output;  // empty: standard output
  std::string title;   // HTML title
  bool named = true;   // see Report::named
};

// Converts (or, with --detect, judges) the input, and writes its manifest
// line. `detection` is DetectDocument over the source's prefix.
Report HandleInput(RunContext& context, const InputPlace& place, InputSource& source,
                   const owformat::Detection& detection);

// The report of an input that is not converted for a reason found before
// reading it (`status` kFailed or kSkipped), entered in the manifest.
Report UnreadInput(RunContext& context, const InputPlace& place, uint64_t size,
                   InputStatus status, std::string message);

// The verdict line of --detect for a file that is no document.
std::string NotADocumentLine(const std::string& name, const std::string& reason);

}  // namespace owconvert

#endif  // OWCONVERT_CONVERT_INPUT_H
