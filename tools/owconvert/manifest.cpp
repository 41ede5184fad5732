/*
 * Turns the outcome of each input into a JSON line and back, and keeps those lines in a file.
 * ManifestWriter is opened once, takes entries from several threads under its mutex, and is closed
 * to learn whether everything reached the file. ReadManifest collects lines into a
 * ManifestContents keyed by path and member, where a later entry replaces an earlier one, and
 * MergeManifests runs several files through it into one output. Functions that can fail return a
 * message, empty on success.
 */
#include "manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "atomic_output.h"
#include "json_text.h"
#include "message_text.h"

namespace owconvert {
namespace {

// The least time between two syncs made while appending, in nanoseconds.
constexpr int64_t kSyncIntervalNs = 1'000'000'000;

// Indexed by the value of InputStatus, so the order must match the enum, and a new status needs a
// name here and a higher bound in ParseStatus.
constexpr const char* kStatusNames[] = {"converted", "ended_early", "failed", "skipped"};

std::optional<InputStatus> ParseStatus(const std::string& name) {
  for (int i = 0; i < 4; ++i) {
    if (name == kStatusNames[i]) return static_cast<InputStatus>(i);
  }
  return std::nullopt;
}

// From the steady clock, so a change of the system's time cannot upset the sync interval; only
// differences between two values mean anything.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Empty stands for unknown or none and is written as null. ParseJsonLine takes only strings for
// these fields, so null comes back as empty.
std::string OrNull(const std::string& text) {
  return text.empty() ? "null" : json::Quote(text);
}

// One write may take only part of the text, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. After a failed write errno still holds the reason for the
// caller.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// The whole text must be a number that fits the type: for a uint64_t, "12.5" stops at the point
// and "-1" does not match, so both are refused.
template <typename Number>
bool ParseNumber(const json::Value& value, Number& number) {
  if (value.kind != json::Value::Kind::kNumber) return false;
  const char* end = value.text.data() + value.text.size();
  const auto result = std::from_chars(value.text.data(), end, number);
  return result.ec == std::errc{} && result.ptr == end;
}

}  // namespace

const char* StatusName(InputStatus status) {
  return kStatusNames[static_cast<int>(status)];
}

// A path cannot contain a NUL byte, so the key of a member never equals that of a plain file. A
// member with an empty name still differs from no member.
std::string EntryKey(const std::string& path, const std::optional<std::string>& member) {
  return member ? path + '\0' + *member : path;
}

std::string FormatTime(int64_t seconds, long nanoseconds) {
  const time_t time = static_cast<time_t>(seconds);
  struct tm parts {};
  // The reentrant form, as gmtime shares one static buffer between threads. The year counts from
  // 1900 and the month from 0, hence the additions below: 0 seconds and 5 nanoseconds give
  // 1970-01-01T00:00:00.000000005Z.
  gmtime_r(&time, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%09ldZ",
                parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                parts.tm_min, parts.tm_sec, nanoseconds);
  return text;
}

std::string ToJsonLine(const ManifestEntry& entry) {
  std::string line = "{\"path\":" + json::Quote(entry.path);
  line += ",\"member\":" + (entry.member ? json::Quote(*entry.member) : "null");
  line += ",\"size\":" + std::to_string(entry.size);
  line += ",\"mtime\":" + OrNull(entry.mtime);
  line += ",\"sha256\":" + OrNull(entry.sha256);
  line += ",\"status\":" + json::Quote(StatusName(entry.status));
  line += ",\"end_offset\":" +
          (entry.end_offset ? std::to_string(*entry.end_offset) : std::string("null"));
  line += ",\"message\":" + OrNull(entry.message);
  line += ",\"warnings\":[";
  for (std::size_t i = 0; i < entry.warnings.size(); ++i) {
    line += (i > 0 ? "," : "") + json::Quote(entry.warnings[i]);
  }
  line += "],\"output\":" + OrNull(entry.output);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.6f", entry.seconds);
  line += ",\"seconds\":" + std::string(seconds) + "}\n";
  return line;
}

// Path, status and size are required. Any other field that is absent or of the wrong kind keeps
// its default, and unknown keys are passed over.
std::optional<ManifestEntry> ParseJsonLine(const std::string& line) {
  const auto object = json::ParseFlatObject(line);
  if (!object) return std::nullopt;
  const auto find = [&](const char* key) -> const json::Value* {
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
  };
  using Kind = json::Value::Kind;
  ManifestEntry entry;
  const json::Value* path = find("path");
  const json::Value* status = find("status");
  const json::Value* size = find("size");
  if (!path || path->kind != Kind::kString || !status || !size ||
      !ParseNumber(*size, entry.size)) {
    return std::nullopt;
  }
  const auto parsed_status = ParseStatus(status->text);
  if (!parsed_status) return std::nullopt;
  entry.path = path->text;
  entry.status = *parsed_status;
  if (const json::Value* v = find("member"); v && v->kind == Kind::kString)
    entry.member = v->text;
  if (const json::Value* v = find("mtime"); v && v->kind == Kind::kString)
    entry.mtime = v->text;
  if (const json::Value* v = find("sha256"); v && v->kind == Kind::kString)
    entry.sha256 = v->text;
  if (const json::Value* v = find("end_offset"); v && v->kind == Kind::kNumber) {
    uint64_t offset = 0;
    if (ParseNumber(*v, offset)) entry.end_offset = offset;
  }
  if (const json::Value* v = find("message"); v && v->kind == Kind::kString)
    entry.message = v->text;
  if (const json::Value* v = find("warnings"); v && v->kind == Kind::kStrings)
    entry.warnings = v->strings;
  if (const json::Value* v = find("output"); v && v->kind == Kind::kString)
    entry.output = v->text;
  if (const json::Value* v = find("seconds"); v && v->kind == Kind::kNumber)
    entry.seconds = std::strtod(v->text.c_str(), nullptr);
  return entry;
}

std::string ReadManifest(const std::string& path, ManifestContents& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the manifest " + owtool::PrintableName(path);
  std::string line;
  while (std::getline(in, line)) {
    // A line with no line end is one a crash cut short, even when it parses.
    const bool whole = !in.eof();
    std::optional<ManifestEntry> entry;
    if (whole) entry = ParseJsonLine(line);
    if (!entry) {
      // Adds one for a line with text in it; blank lines are not counted.
      contents.ignored_lines += !line.empty();
      continue;
    }
    // Built before the entry is moved from on the next line.
    std::string key = EntryKey(entry->path, entry->member);
    // A repeated key replaces the entry but keeps its first place in `order`, so each key is
    // listed there once.
    const auto [it, fresh] = contents.entries.insert_or_assign(key, std::move(*entry));
    if (fresh) contents.order.push_back(std::move(key));
  }
  // The loop ends alike at the end of the file and on a read error; only bad() tells them apart.
  if (in.bad()) return "cannot read the manifest " + owtool::PrintableName(path);
  return {};
}

std::string ManifestWriter::Open(const std::string& path) {
  // Reading is needed too, for the look at the last byte below.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    return "cannot open the manifest " + owtool::PrintableName(path) + ": " +
           owtool::Reason(errno);
  }
  struct stat info {};
  // Starts as a line end, so an empty file, or one whose last byte cannot be read, gets nothing
  // added.
  char last = '\n';
  if (fstat(fd_, &info) == 0 && info.st_size > 0 &&
      pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n' &&
      !WriteAll(fd_, "\n")) {
    return "cannot write the manifest " + owtool::PrintableName(path) + ": " +
           owtool::Reason(errno);
  }
  path_ = path;
  last_sync_ns_ = NowNs();
  return {};
}

// Closes without a sync or a report; callers who need either must call Close first.
ManifestWriter::~ManifestWriter() {
  if (fd_ >= 0) close(fd_);
}

std::string ManifestWriter::Append(const ManifestEntry& entry) {
  const std::string line = ToJsonLine(entry);
  std::lock_guard lock(mutex_);
  // Where this entry will start. The lock keeps other threads from appending between here and the
  // truncation below.
  const off_t end = lseek(fd_, 0, SEEK_END);
  if (!WriteAll(fd_, line)) {
    // Saved first, since ftruncate may change errno.
    const int error = errno;
    // Part of a line would run into the next entry: it is taken back.
    if (end >= 0) (void)ftruncate(fd_, end);
    ++unwritten_;
    return "cannot write the manifest: " + owtool::Reason(error);
  }
  // With the last sync at 5.0 s, an entry at 5.4 s is only written, and one at 6.1 s syncs both.
  if (const int64_t now = NowNs(); now - last_sync_ns_ >= kSyncIntervalNs) {
    last_sync_ns_ = now;
    fdatasync(fd_);
  }
  return {};
}

std::string ManifestWriter::Close() {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return {};
  const bool synced = fsync(fd_) == 0;
  // Saved before close can change it; it is used only when the sync failed.
  const int error = errno;
  close(fd_);
  // Makes a second Close return at once and leaves the destructor nothing to close.
  fd_ = -1;
  if (!synced) {
    return "cannot sync the manifest " + owtool::PrintableName(path_) + ": " +
           owtool::Reason(error);
  }
  if (unwritten_ > 0) {
    return "the manifest " + owtool::PrintableName(path_) + " lacks " +
           std::to_string(unwritten_) + (unwritten_ == 1 ? " entry" : " entries") +
           " it could not take; --resume converts their inputs again";
  }
  return {};
}

std::string MergeManifests(const std::string& out,
                           const std::vector<std::string>& inputs) {
  ManifestContents contents;
  // Every input is read before the output is created, so one that cannot be read ends the merge
  // with `out` untouched.
  for (const std::string& input : inputs) {
    if (std::string error = ReadManifest(input, contents); !error.empty()) return error;
  }
  std::string error;
  const auto file = owtool::AtomicOutput::Create(out, error);
  if (!file) return error;
  for (const std::string& key : contents.order) {
    file->stream() << ToJsonLine(contents.entries.at(key));
  }
  return file->Commit();
}

}  // namespace owconvert
