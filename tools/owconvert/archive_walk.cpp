#include "archive_walk.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "archive_reader.h"
#include "convert_input.h"
#include "member_path.h"
#include "member_rereader.h"
#include "message_text.h"
#include "owhost/io_objects.h"
#include "sha256.h"
#include "zip_directory.h"
#include "zip_member_data.h"

namespace owconvert {
namespace fs = std::filesystem;
namespace {

// Below this much unpacked data the ratio is not judged: small archives of
// very repetitive files are harmless whatever their ratio.
constexpr uint64_t kRatioFloor = uint64_t{64} << 20;
// The members the walk has read and that wait for a thread hold at most
// about this much; past it the walk converts one itself.
constexpr uint64_t kWaitingBytes = uint64_t{64} << 20;

std::string Bytes(uint64_t count) {
  if (count >= (uint64_t{1} << 30) && count % (uint64_t{1} << 30) == 0)
    return std::to_string(count >> 30) + " GiB";
  if (count >= (uint64_t{1} << 20) && count % (uint64_t{1} << 20) == 0)
    return std::to_string(count >> 20) + " MiB";
  if (count >= 1024 && count % 1024 == 0) return std::to_string(count >> 10) + " KiB";
  return std::to_string(count) + " bytes";
}

// OWCONVERT_ZIP_READER=libarchive reads zip members through libarchive
// too, as every other member: the tests run both ways, which must agree.
bool ReadsZipDirectly() {
  static const bool direct = [] {
    const char* reader = std::getenv("OWCONVERT_ZIP_READER");
    return reader == nullptr || std::string_view(reader) != "libarchive";
  }();
  return direct;
}

// A member whose header passed, on its way to its report.
struct MemberWork {
  Node* child = nullptr;
  InputPlace place;
  std::string relative;  // its path below the archive's folder
  uint64_t stated_size = 0;
  std::size_t index = 0;           // of its header, from 0
  const ZipMember* zip = nullptr;  // read by the thread that converts it,
  std::vector<uint8_t> data;       // or read by the walk:
  bool read = false;               // whether it could be
  bool more = false;               // whether it goes on past the limit
  std::string error;               // why it could not be read
  // Its name as the archive spells it ("./a.ow"), which tells two members
  // with one output apart.
  std::string claimant;
  bool claimed = false;       // its output is claimed for it
  std::string output_holder;  // or the input that claimed it first
};

// The state the threads converting one archive's members share.
struct ArchiveRun {
  ArchiveRun(RunContext& context_, const ArchiveSource& source_, Node& node_)
      : context(context_), source(source_), node(node_) {}

  RunContext& context;
  const ArchiveSource source;
  Node& node;
  // A zip file's directory, when its members are read directly.
  std::optional<ZipDirectory> zip;
  std::optional<MemberRereader> rereader;

  std::mutex mutex;                // guards what follows
  std::deque<MemberWork> waiting;  // handed on, not yet taken
  uint64_t waiting_bytes = 0;
  unsigned helpers = 0;         // tasks queued or running to take waiting members
  unsigned unfinished = 1;      // the walk, and the members handed on not yet done
  std::vector<Report> reports;  // the archive's own
  std::vector<std::vector<uint8_t>> buffers;  // members' buffers, for reuse
};

// What the headers up to a member add up to.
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
  if (totals.unpacked > kRatioFloor &&
      totals.unpacked / limits.ratio > run.source.bytes.size) {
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

// The report of a member refused before it is converted.
std::vector<Report> Refused(const ArchiveRun& run, InputPlace place, uint64_t size,
                            InputStatus status, std::string message) {
  place.output.clear();
  if (run.context.settings.detect) {
    Report report{place.name, {}, {status, message, {}}, false};
    report.detect_line = owtool::PrintableName(place.name) + ": " + message;
    return {report};
  }
  return {UnreadInput(run.context, place, size, status, std::move(message))};
}

std::vector<uint8_t> TakeBuffer(ArchiveRun& run) {
  std::lock_guard lock(run.mutex);
  if (run.buffers.empty()) return {};
  std::vector<uint8_t> buffer = std::move(run.buffers.back());
  run.buffers.pop_back();
  return buffer;
}

// Judges the member's header; the work for its data, or none when the
// header settles it (and `child` is done).
std::optional<MemberWork> JudgeHeader(ArchiveRun& run, const ArchiveEntry& entry,
                                      Node& child) {
  RunContext& context = run.context;
  const Settings& settings = context.settings;
  const ArchiveLimits& limits = settings.limits;
  const MemberPath path = CleanMemberPath(entry.name);
  if (entry.type == ArchiveEntry::Type::kDirectory) {
    context.tree.Finish(child);
    return std::nullopt;
  }
  MemberWork work;
  work.child = &child;
  work.relative = path.relative;
  work.stated_size = entry.size;
  InputPlace& place = work.place;
  place = MemberPlace(run, path.relative);
  place.mtime = entry.mtime;
  std::string refusal;
  InputStatus status = InputStatus::kFailed;
  if (!path.refusal.empty() || path.relative.empty()) {
    place.name = run.source.name + "/" + entry.name;
    place.member = run.source.member_prefix + entry.name;
    refusal = path.refusal.empty() ? "has no file name (only '.' and '/'); not converted"
                                   : path.refusal;
  } else if (entry.type == ArchiveEntry::Type::kSymbolicLink ||
             entry.type == ArchiveEntry::Type::kHardLink) {
    status = InputStatus::kSkipped;
    refusal =
        std::string(entry.type == ArchiveEntry::Type::kSymbolicLink ? "a symbolic link"
                                                                    : "a hard link") +
        " to " + owtool::PrintableName(entry.link_target) + "; links are not followed";
  } else if (entry.type == ArchiveEntry::Type::kSpecial) {
    status = InputStatus::kSkipped;
    refusal = "a device, FIFO or socket; not read";
  } else if (entry.size_known && entry.size > limits.member_size) {
    refusal = "unpacks to " + Bytes(entry.size) + ", over the limit of " +
              Bytes(limits.member_size) +
              " for one member (--max-member-size); not converted";
  } else if (!settings.detect && !place.output.empty()) {
    // Claimed in the archive's order; whether it writes the output only its
    // data tells (a nested archive does not).
    work.claimant = entry.name;
    work.output_holder =
        context.outputs.Claim(place.output, run.source.name + "/" + entry.name, &run);
    work.claimed = work.output_holder.empty();
  }
  if (!refusal.empty()) {
    context.tree.Finish(child,
                        Refused(run, place, entry.size, status, std::move(refusal)));
    return std::nullopt;
  }
  return work;
}

// A zip member the converting thread may read straight from the file: one
// the directory names once, with the size libarchive found in the header.
const ZipMember* DirectZipMember(const ArchiveRun& run, const ArchiveEntry& entry) {
  if (!run.zip || !entry.size_known) return nullptr;
  const ZipMember* member = run.zip->Find(entry.name);
  return member != nullptr && member->size == entry.size && ReadsZipMember(*member)
             ? member
             : nullptr;
}

// Keeps the member's claim on its output when it writes it, else lets the
// output go.
void SettleClaim(const ArchiveRun& run, const MemberWork& work, bool writes) {
  if (!work.claimed) return;
  if (writes) {
    run.context.outputs.Keep(work.place.output);
  } else {
    run.context.outputs.Release(work.place.output);
  }
}

// Reads (when the walk has not), judges and converts the member. Fills the
// member's node (a nested archive makes it a node with children).
void ConvertMember(ArchiveRun& run, MemberWork& work) {
  RunContext& context = run.context;
  const ArchiveLimits& limits = context.settings.limits;
  Node& child = *work.child;
  const InputPlace& place = work.place;
  if (work.zip != nullptr) {
    work.data = TakeBuffer(run);
    work.read = ReadZipMemberData(run.source.bytes, *work.zip, work.data) ||
                run.rereader->Read(work.index, work.data, work.stated_size,
                                   limits.member_size, work.more, work.error);
  }
  // What writes no output of its own lets its claim go.
  const auto finish_without_output = [&](std::vector<Report> reports) {
    SettleClaim(run, work, false);
    context.tree.Finish(child, std::move(reports));
  };
  if (!work.read) {
    finish_without_output(Refused(run, place, work.stated_size, InputStatus::kFailed,
                                  "cannot read it from the archive: " + work.error));
    return;
  }
  if (work.more) {
    finish_without_output(
        Refused(run, place, work.stated_size, InputStatus::kFailed,
                "unpacks to more than " + Bytes(limits.member_size) +
                    ", the limit for one member (--max-member-size); not converted"));
    return;
  }
  if (work.data.empty()) {
    finish_without_output(Refused(run, place, 0, InputStatus::kFailed, "empty file"));
    return;
  }
  const std::span<const uint8_t> bytes(work.data);
  const auto prefix = bytes.first(std::min(bytes.size(), owformat::kDetectionPrefix));
  const owformat::Detection detection = owformat::DetectDocument(prefix, bytes.size());
  ArchiveBytes whole;
  whole.memory = bytes;
  whole.size = bytes.size();
  if (!detection.is_document && IsArchive(prefix, whole)) {
    if (run.source.level + 1 > limits.depth) {
      finish_without_output(Refused(run, place, bytes.size(), InputStatus::kSkipped,
                                    "an archive inside an archive, nested deeper than " +
                                        std::to_string(limits.depth) +
                                        (limits.depth == 1 ? " level" : " levels") +
                                        " (--archive-depth); not opened"));
      return;
    }
    // The nested archive's threads keep its bytes until they are done.
    auto held = std::make_shared<std::vector<uint8_t>>(std::move(work.data));
    ArchiveSource nested;
    nested.path = run.source.path;
    nested.member_prefix = *place.member + "/";
    nested.name = place.name;
    nested.out_dir = (fs::path(run.source.out_dir) / work.relative).string();
    nested.bytes.memory = *held;
    nested.bytes.size = held->size();
    nested.level = run.source.level + 1;
    nested.keep_alive = held;
    SettleClaim(run, work, false);
    WalkArchive(context, nested, child);
    return;
  }
  // Under --strict a member that is no document is skipped, and writes
  // nothing.
  const bool writes = detection.is_document || !context.settings.strict;
  SettleClaim(run, work, writes);
  if (writes && !work.claimed && !work.output_holder.empty()) {
    InputPlace claimant = place;
    claimant.name = run.source.name + "/" + work.claimant;
    claimant.member = run.source.member_prefix + work.claimant;
    if (const std::string holder =
            context.outputs.Await(place.output, claimant.name, &run);
        !holder.empty()) {
      context.tree.Finish(
          child, Refused(run, claimant, bytes.size(), InputStatus::kFailed,
                         "its output is already that of " +
                             (holder == claimant.name
                                  ? std::string("an earlier member of the same name")
                                  : owtool::PrintableName(holder))));
      return;
    }
  }
  owhost::MemoryIo memory(bytes.data(), bytes.size());
  InputSource source;
  source.io = memory.io();
  source.prefix = prefix;
  source.size = bytes.size();
  source.hash = [bytes] { return Sha256Hex(bytes); };
  context.tree.Finish(child, {HandleInput(context, place, source, detection)});
}

// Keeps a member's buffer for another member.
void KeepBuffer(ArchiveRun& run, std::vector<uint8_t> buffer) {
  if (buffer.capacity() == 0) return;
  std::lock_guard lock(run.mutex);
  run.buffers.push_back(std::move(buffer));
}

// Counts a member handed on, or the walk, as done; the last of them marks
// the archive's node done.
void Leave(ArchiveRun& run) {
  std::vector<Report> reports;
  {
    std::lock_guard lock(run.mutex);
    if (--run.unfinished != 0) return;
    reports = std::move(run.reports);
  }
  run.context.tree.Finish(run.node, std::move(reports));
}

std::optional<MemberWork> TakeWaiting(ArchiveRun& run) {
  if (run.waiting.empty()) return std::nullopt;
  MemberWork work = std::move(run.waiting.front());
  run.waiting.pop_front();
  run.waiting_bytes -= work.data.size();
  return work;
}

void ConvertHandedOn(ArchiveRun& run, MemberWork work) {
  ConvertMember(run, work);
  KeepBuffer(run, std::move(work.data));
  Leave(run);
}

// An idle worker's task: converts waiting members until none is left.
void Help(const std::shared_ptr<ArchiveRun>& run) {
  for (;;) {
    std::optional<MemberWork> work;
    {
      std::lock_guard lock(run->mutex);
      work = TakeWaiting(*run);
      if (!work) {
        --run->helpers;
        return;
      }
    }
    ConvertHandedOn(*run, std::move(*work));
  }
}

// Passes the member on to an idle worker, asking for one if none is on the
// way; converts the oldest waiting member here when too many wait.
void HandOn(const std::shared_ptr<ArchiveRun>& run, MemberWork work) {
  const unsigned workers = run->context.workers;
  if (workers < 2) {
    ConvertMember(*run, work);
    KeepBuffer(*run, std::move(work.data));
    return;
  }
  std::optional<MemberWork> own;
  bool call_helper = false;
  {
    std::lock_guard lock(run->mutex);
    ++run->unfinished;
    run->waiting_bytes += work.data.size();
    run->waiting.push_back(std::move(work));
    if (run->waiting.size() > workers || run->waiting_bytes > kWaitingBytes)
      own = TakeWaiting(*run);
    if (!run->waiting.empty() && run->helpers + 1 < workers) {
      ++run->helpers;
      call_helper = true;
    }
  }
  if (call_helper) run->context.extra_tasks.Push([run] { Help(run); });
  if (own) ConvertHandedOn(*run, std::move(*own));
}

// Opens the zip file's directory, when its members may be read directly.
void OpenZipDirectory(ArchiveRun& run, const ArchiveReader& reader) {
  if (!ReadsZipDirectly() || !reader.IsPlainZip()) return;
  run.zip = ZipDirectory::Read(run.source.bytes, run.context.settings.limits.entries);
  if (run.zip) run.rereader.emplace(run.source.bytes, run.context.workers);
}

// The archive itself, for a report of its own.
InputPlace ArchivePlace(const ArchiveSource& source) {
  InputPlace place{source.path, std::nullopt, {}, source.name, {}, {}, false};
  if (!source.member_prefix.empty())
    place.member = source.member_prefix.substr(0, source.member_prefix.size() - 1);
  return place;
}

void Walk(const std::shared_ptr<ArchiveRun>& run) {
  RunContext& context = run->context;
  const ArchiveSource& source = run->source;
  std::string error;
  const std::unique_ptr<ArchiveReader> reader = ArchiveReader::Open(source.bytes, error);
  if (!reader) {
    run->reports = Refused(*run, ArchivePlace(source), source.bytes.size,
                           InputStatus::kFailed, "cannot read the archive: " + error);
    return;
  }
  Totals totals;
  bool holds_files = false;
  for (std::size_t i = 0;; ++i) {
    ArchiveEntry entry;
    const ArchiveReader::Step step = reader->Next(entry, error);
    if (step == ArchiveReader::Step::kEnd) {
      // Said, as nothing else would be: no member, no output.
      if (!holds_files) {
        run->reports = Refused(*run, ArchivePlace(source), source.bytes.size,
                               InputStatus::kSkipped, "the archive holds no files");
      }
      break;
    }
    holds_files |= entry.type != ArchiveEntry::Type::kDirectory;
    if (i == 0 && step == ArchiveReader::Step::kEntry) OpenZipDirectory(*run, *reader);
    std::string stop;
    if (step == ArchiveReader::Step::kError) {
      stop = "cannot read the archive past this point: " + error;
    } else {
      ++totals.entries;
      totals.unpacked += entry.size;
      stop = LimitReached(*run, totals);
    }
    Node* child = nullptr;
    {
      std::lock_guard lock(context.tree.mutex());
      child = &context.tree.AddChildLocked(run->node);
    }
    if (!stop.empty()) {
      InputPlace place = MemberPlace(*run, CleanMemberPath(entry.name).relative);
      if (step == ArchiveReader::Step::kError) {
        place.name = source.name;
        place.member.reset();
      }
      context.tree.Finish(*child,
                          Refused(*run, place, entry.size, InputStatus::kFailed, stop));
      break;
    }
    std::optional<MemberWork> work = JudgeHeader(*run, entry, *child);
    if (!work) continue;
    work->index = i;
    work->zip = DirectZipMember(*run, entry);
    if (work->zip == nullptr) {
      work->data = TakeBuffer(*run);
      const uint64_t expected = entry.size_known ? entry.size : 64 * 1024;
      work->read =
          reader->ReadData(work->data, expected, context.settings.limits.member_size,
                           work->more, work->error);
    }
    HandOn(run, std::move(*work));
  }
  // The members still waiting are converted here, unless helpers take them.
  for (;;) {
    std::optional<MemberWork> work;
    {
      std::lock_guard lock(run->mutex);
      work = TakeWaiting(*run);
    }
    if (!work) break;
    ConvertHandedOn(*run, std::move(*work));
  }
}

}  // namespace

void WalkArchive(RunContext& context, const ArchiveSource& source, Node& node) {
  auto run = std::make_shared<ArchiveRun>(context, source, node);
  Walk(run);
  Leave(*run);
}

}  // namespace owconvert
