#include "archive_walk.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "archive_reader.h"
#include "convert_input.h"
#include "member_path.h"
#include "message_text.h"
#include "owhost/io_objects.h"
#include "sha256.h"

namespace owconvert {
namespace fs = std::filesystem;
namespace {

// Below this much unpacked data the ratio is not judged: small archives of
// very repetitive files are harmless whatever their ratio.
constexpr uint64_t kRatioFloor = uint64_t{64} << 20;

std::string Bytes(uint64_t count) {
  if (count >= (uint64_t{1} << 30) && count % (uint64_t{1} << 30) == 0)
    return std::to_string(count >> 30) + " GiB";
  if (count >= (uint64_t{1} << 20) && count % (uint64_t{1} << 20) == 0)
    return std::to_string(count >> 20) + " MiB";
  if (count >= 1024 && count % 1024 == 0) return std::to_string(count >> 10) + " KiB";
  return std::to_string(count) + " bytes";
}

// The state the readers of one archive share, guarded by the tree's mutex.
struct ArchiveRun {
  RunContext& context;
  ArchiveSource source;
  Node& node;
  std::size_t next_claim = 0;  // the first member no reader has taken
  std::size_t stop_at = std::numeric_limits<std::size_t>::max();
  unsigned active = 1;          // readers started or queued
  unsigned extras_waiting = 0;  // queued readers not yet started
  bool extras_cancelled = false;
};

// What the headers up to a member add up to; every reader counts the same.
struct Totals {
  uint64_t entries = 0;
  uint64_t unpacked = 0;
};

// Why reading must stop at this header, or empty.
std::string LimitReached(const ArchiveRun& run, const Totals& totals) {
  const ArchiveLimits& limits = run.context.settings.limits;
  const std::string rest =
      "; the rest of " + owtool::PrintableName(run.source.name) + " is not read";
  if (totals.entries > limits.entries) {
    return "more than " + std::to_string(limits.entries) + " entries in the archive " +
           "(--max-entries)" + rest;
  }
  if (totals.unpacked > limits.unpacked) {
    return "the archive unpacks to more than " + Bytes(limits.unpacked) +
           " (--max-unpacked)" + rest;
  }
  if (totals.unpacked > kRatioFloor && totals.unpacked / limits.ratio > run.source.size) {
    return "the archive unpacks to more than " + std::to_string(limits.ratio) +
           " times its size (--max-ratio), as archives made to exhaust readers do" + rest;
  }
  return {};
}

InputPlace MemberPlace(const ArchiveRun& run, const std::string& relative) {
  const Settings& settings = run.context.settings;
  InputPlace place;
  place.path = run.source.path;
  place.member = run.source.member_prefix + relative;
  place.name = run.source.name + "/" + relative;
  if (!settings.out_dir.empty()) {
    fs::path output = fs::path(run.source.out_dir) / relative;
    output.replace_extension(owrender::FormatExtension(settings.format));
    place.output = output.string();
  }
  place.title = fs::path(relative).stem().string();
  place.named = false;
  return place;
}

// The report of a member refused before its data is read.
std::vector<Report> Refused(ArchiveRun& run, const InputPlace& place, uint64_t size,
                            InputStatus status, std::string message) {
  if (run.context.settings.detect) {
    Report report{place.name, {}, {status, message, {}}, false};
    report.detect_line = owtool::PrintableName(place.name) + ": " + message;
    return {report};
  }
  return {UnreadInput(run.context, place, size, status, std::move(message))};
}

// Reads, judges and converts the member at the reader's current header.
// Fills `child` (a nested archive makes it a node with children).
// `data` is the reader's buffer, reused from member to member.
void HandleMember(ArchiveRun& run, ArchiveReader& reader, const ArchiveEntry& entry,
                  Node& child, std::vector<uint8_t>& data) {
  RunContext& context = run.context;
  const Settings& settings = context.settings;
  const ArchiveLimits& limits = settings.limits;
  const MemberPath path = CleanMemberPath(entry.name);
  if (entry.type == ArchiveEntry::Type::kDirectory ||
      (path.refusal.empty() && path.relative.empty())) {
    context.tree.Finish(child);
    return;
  }
  InputPlace place = MemberPlace(run, path.relative);
  place.mtime = entry.mtime;
  if (!path.refusal.empty()) {
    place.name = run.source.name + "/" + entry.name;
    place.member = run.source.member_prefix + entry.name;
    place.output.clear();
    context.tree.Finish(
        child, Refused(run, place, entry.size, InputStatus::kFailed, path.refusal));
    return;
  }
  switch (entry.type) {
    case ArchiveEntry::Type::kSymbolicLink:
    case ArchiveEntry::Type::kHardLink:
      place.output.clear();
      context.tree.Finish(
          child, Refused(run, place, entry.size, InputStatus::kSkipped,
                         std::string(entry.type == ArchiveEntry::Type::kSymbolicLink
                                         ? "a symbolic link"
                                         : "a hard link") +
                             " to " + owtool::PrintableName(entry.link_target) +
                             "; links are not followed"));
      return;
    case ArchiveEntry::Type::kSpecial:
      place.output.clear();
      context.tree.Finish(child, Refused(run, place, entry.size, InputStatus::kSkipped,
                                         "a device, FIFO or socket; not read"));
      return;
    default:
      break;
  }
  if (entry.size_known && entry.size > limits.member_size) {
    place.output.clear();
    context.tree.Finish(
        child, Refused(run, place, entry.size, InputStatus::kFailed,
                       "unpacks to " + Bytes(entry.size) + ", over the limit of " +
                           Bytes(limits.member_size) +
                           " for one member (--max-member-size); not converted"));
    return;
  }
  if (!settings.detect && !place.output.empty()) {
    if (std::string holder = context.outputs.Claim(place.output, place.name);
        !holder.empty()) {
      place.output.clear();
      context.tree.Finish(child, Refused(run, place, entry.size, InputStatus::kFailed,
                                         "its output is already that of " +
                                             owtool::PrintableName(holder)));
      return;
    }
  }

  bool more = false;
  std::string error;
  const uint64_t expected = entry.size_known ? entry.size : 64 * 1024;
  if (!reader.ReadData(data, expected, limits.member_size, more, error)) {
    place.output.clear();
    context.tree.Finish(child, Refused(run, place, entry.size, InputStatus::kFailed,
                                       "cannot read it from the archive: " + error));
    return;
  }
  if (more) {
    place.output.clear();
    context.tree.Finish(
        child,
        Refused(run, place, entry.size, InputStatus::kFailed,
                "unpacks to more than " + Bytes(limits.member_size) +
                    ", the limit for one member (--max-member-size); not converted"));
    return;
  }
  if (data.empty()) {
    place.output.clear();
    context.tree.Finish(child,
                        Refused(run, place, 0, InputStatus::kFailed, "empty file"));
    return;
  }
  const std::span<const uint8_t> bytes(data);
  const auto prefix = bytes.first(std::min(bytes.size(), owformat::kDetectionPrefix));
  const owformat::Detection detection = owformat::DetectDocument(prefix, bytes.size());
  if (!detection.is_document && IsArchive(prefix)) {
    if (run.source.level + 1 > limits.depth) {
      place.output.clear();
      context.tree.Finish(child,
                          Refused(run, place, bytes.size(), InputStatus::kSkipped,
                                  "an archive inside an archive, nested deeper than " +
                                      std::to_string(limits.depth) +
                                      (limits.depth == 1 ? " level" : " levels") +
                                      " (--archive-depth); not opened"));
      return;
    }
    ArchiveSource nested;
    nested.path = run.source.path;
    nested.member_prefix = *place.member + "/";
    nested.name = place.name;
    nested.out_dir = (fs::path(run.source.out_dir) / path.relative).string();
    nested.bytes = bytes;
    nested.size = bytes.size();
    nested.level = run.source.level + 1;
    WalkArchive(context, nested, child);
    return;
  }
  owhost::MemoryIo memory(bytes.data(), bytes.size());
  InputSource source;
  source.io = memory.io();
  source.prefix = prefix;
  source.size = bytes.size();
  source.hash = [bytes] { return Sha256Hex(bytes); };
  context.tree.Finish(child, {HandleInput(context, place, source, detection)});
}

// Queues readers for the other workers when passing over members is cheap.
void AddReaders(const std::shared_ptr<ArchiveRun>& run, const ArchiveReader& reader);

// Marks this reader finished; the last one marks the archive's node done.
void LeaveRun(ArchiveRun& run, bool first, std::vector<Report> reports = {}) {
  std::lock_guard lock(run.context.tree.mutex());
  for (Report& report : reports) run.node.reports.push_back(std::move(report));
  if (first) {
    run.active -= run.extras_waiting;
    run.extras_waiting = 0;
    run.extras_cancelled = true;
  }
  if (--run.active == 0) run.context.tree.FinishLocked(run.node);
}

void ReadMembers(const std::shared_ptr<ArchiveRun>& run_pointer, bool first) {
  ArchiveRun& run = *run_pointer;
  RunContext& context = run.context;
  std::string error;
  const std::unique_ptr<ArchiveReader> reader =
      run.source.fd >= 0 ? ArchiveReader::OverFile(run.source.fd, run.source.size, error)
                         : ArchiveReader::OverMemory(run.source.bytes, error);
  if (!reader) {
    std::vector<Report> reports;
    if (first) {
      InputPlace place{run.source.path, std::nullopt, {}, run.source.name, {}, {}, false};
      if (!run.source.member_prefix.empty()) {
        place.member =
            run.source.member_prefix.substr(0, run.source.member_prefix.size() - 1);
      }
      reports = Refused(run, place, run.source.size, InputStatus::kFailed,
                        "cannot read the archive: " + error);
    }
    LeaveRun(run, first, std::move(reports));
    return;
  }
  Totals totals;
  std::vector<uint8_t> buffer;
  for (std::size_t i = 0;; ++i) {
    ArchiveEntry entry;
    const ArchiveReader::Step step = reader->Next(entry, error);
    if (step == ArchiveReader::Step::kEnd) break;
    if (first && i == 0 && step == ArchiveReader::Step::kEntry)
      AddReaders(run_pointer, *reader);
    std::string stop;
    if (step == ArchiveReader::Step::kError) {
      stop = "cannot read the archive past this point: " + error;
    } else {
      ++totals.entries;
      totals.unpacked += entry.size;
      stop = LimitReached(run, totals);
    }
    Node* child = nullptr;
    {
      std::lock_guard lock(context.tree.mutex());
      if (i >= run.stop_at) break;
      if (run.next_claim == i) {
        ++run.next_claim;
        child = &context.tree.AddChildLocked(run.node);
        if (!stop.empty()) run.stop_at = i + 1;
      }
    }
    if (child != nullptr && !stop.empty()) {
      InputPlace place = MemberPlace(run, CleanMemberPath(entry.name).relative);
      if (step == ArchiveReader::Step::kError) {
        place.name = run.source.name;
        place.member.reset();
      }
      place.output.clear();
      context.tree.Finish(*child,
                          Refused(run, place, entry.size, InputStatus::kFailed, stop));
    }
    if (!stop.empty()) break;
    if (child != nullptr) HandleMember(run, *reader, entry, *child, buffer);
  }
  LeaveRun(run, first);
}

void AddReaders(const std::shared_ptr<ArchiveRun>& run, const ArchiveReader& reader) {
  if (!reader.SkipsCheaply() || run->context.workers < 2) return;
  const unsigned extras = run->context.workers - 1;
  {
    std::lock_guard lock(run->context.tree.mutex());
    run->active += extras;
    run->extras_waiting = extras;
  }
  for (unsigned k = 0; k < extras; ++k) {
    run->context.extra_tasks.Push([run] {
      {
        std::lock_guard lock(run->context.tree.mutex());
        if (run->extras_cancelled) return;
        --run->extras_waiting;
      }
      ReadMembers(run, false);
    });
  }
}

}  // namespace

void WalkArchive(RunContext& context, const ArchiveSource& source, Node& node) {
  auto run = std::make_shared<ArchiveRun>(ArchiveRun{context, source, node});
  ReadMembers(run, true);
}

}  // namespace owconvert
