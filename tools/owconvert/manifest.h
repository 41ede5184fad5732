// The manifest of a run: one JSON line per input as it finishes, appended
// to a file that survives the run being killed. Every line is written whole
// with one write() on a descriptor opened with O_APPEND, after the input's
// output is in place, so the file holds every input that finished; it is
// synced once a second and at the end. Reading takes the last entry for an
// input and ignores a line that is not a whole entry (one cut by a crash).
#ifndef OWCONVERT_MANIFEST_H
#define OWCONVERT_MANIFEST_H

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace owconvert {

enum class InputStatus { kConverted, kEndedEarly, kFailed, kSkipped };

const char* StatusName(InputStatus status);  // "converted", "ended_early", ...

struct ManifestEntry {
  std::string path;                   // the file as the run named it
  std::optional<std::string> member;  // the member's path inside the archive
  uint64_t size = 0;
  std::string mtime;   // RFC 3339 in UTC to the nanosecond; empty if unknown
  std::string sha256;  // empty if it could not be read
  InputStatus status = InputStatus::kFailed;
  std::optional<uint64_t> end_offset;  // where the reading stopped, if early
  std::string message;                 // why it failed, ended early or was skipped
  std::vector<std::string> warnings;
  std::string output;  // empty: none, or standard output
  double seconds = 0;  // the time the input took
};

// The key an input is known by: its path and member.
std::string EntryKey(const std::string& path, const std::optional<std::string>& member);

std::string ToJsonLine(const ManifestEntry& entry);  // with its newline
std::optional<ManifestEntry> ParseJsonLine(const std::string& line);

// A modification time as the manifest writes it.
std::string FormatTime(int64_t seconds, long nanoseconds);

struct ManifestContents {
  std::map<std::string, ManifestEntry> entries;  // by EntryKey, the last one wins
  std::vector<std::string> order;                // keys in order of first appearance
  std::size_t ignored_lines = 0;                 // lines that were no entry
};

// Adds the entries of the manifest file at `path` to `contents`. Empty on
// success, else a one-line reason.
std::string ReadManifest(const std::string& path, ManifestContents& contents);

class ManifestWriter {
 public:
  // Opens (creates) the file for appending. A file whose last line was cut
  // short gets a line end first, so that the next entry starts a line.
  // Empty on success, else a one-line reason.
  std::string Open(const std::string& path);
  ~ManifestWriter();

  // Writes the entry's line; thread-safe. Empty on success, else a reason.
  std::string Append(const ManifestEntry& entry);
  // Syncs the file. Empty on success, else a reason (also when an entry
  // could not be written).
  std::string Close();

 private:
  std::mutex mutex_;
  std::string path_;
  int fd_ = -1;
  int64_t last_sync_ns_ = 0;
  std::size_t unwritten_ = 0;  // entries that could not be written
};

// Writes to `out` the last entry of every input found in `inputs`, read in
// order (so an entry of a later manifest wins), in order of first
// appearance. Empty on success, else a one-line message.
std::string MergeManifests(const std::string& out,
                           const std::vector<std::string>& inputs);

}  // namespace owconvert

#endif  // OWCONVERT_MANIFEST_H
