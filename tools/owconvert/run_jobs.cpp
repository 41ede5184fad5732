/*
 * Turns a list of jobs into finished result nodes on a pool of threads, while the calling thread
 * walks the result tree and reports. RunJobs reads the manifest being resumed, opens the one to
 * write and claims the operands' outputs before it starts a worker. A worker takes a queued task
 * first, then the next operand, which ConvertOperand opens, detects and passes to WalkArchive or
 * HandleInput. The workers share the tree, the task queue and the output claims through one
 * RunContext, while the tally belongs to the Reporter. The pool is joined before the manifest is
 * closed.
 */
#include "run_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "archive_reader.h"
#include "archive_walk.h"
#include "convert_input.h"
#include "message_text.h"
#include "owhost/io_objects.h"
#include "progress.h"
#include "read_all.h"
#include "result_tree.h"
#include "run_context.h"
#include "sha256.h"

namespace owconvert {
namespace {

std::string OpenError(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case EACCES:
      return "cannot read it: permission denied";
    default:
      return "cannot open it: " + owtool::Reason(error);
  }
}

// An operand's file, open: a regular file is read in place; anything else
// (standard input, a pipe, a device) is read whole first, since the module
// moves back and forth in the data. A file that reports no size (as files
// of /proc do) is read like a pipe, and only then known to be empty.
struct OpenFile {
  int fd = -1;
  bool regular = false;
  // Set for a regular file, even one on standard input that is then read whole; a pipe or device
  // has none.
  std::optional<std::pair<dev_t, ino_t>> identity;
  uint64_t size = 0;
  std::string mtime;
  std::vector<uint8_t> bytes;  // the whole input, when not read in place
  std::vector<uint8_t> prefix;

  // Leaves standard input open, and does nothing for the -1 of a file that was never opened or
  // failed to open.
  ~OpenFile() {
    if (fd > STDIN_FILENO) close(fd);
  }
  // The span points into this object, at `bytes` or at `prefix`, so it must not outlive the
  // OpenFile.
  std::span<const uint8_t> Prefix() const {
    if (!regular) {
      return std::span(bytes).first(std::min(bytes.size(), owformat::kDetectionPrefix));
    }
    return prefix;
  }
};

// Empty on success, else what is wrong with the input.
std::string Open(const Job& job, OpenFile& file) {
  file.fd = STDIN_FILENO;
  if (job.input != "-") {
    file.fd = open(job.input.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) return OpenError(errno);
  }
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return "cannot read it: " + owtool::Reason(errno);
  if (S_ISDIR(info.st_mode))
    return "is a directory (use -r to convert the documents in it)";
  if (S_ISREG(info.st_mode)) {
    file.identity = {info.st_dev, info.st_ino};
    file.mtime = FormatTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  }
  // A regular file on standard input fails this test and goes through ReadAll, as does a file
  // whose reported size is 0.
  if (S_ISREG(info.st_mode) && file.fd != STDIN_FILENO && info.st_size > 0) {
    file.regular = true;
    file.size = static_cast<uint64_t>(info.st_size);
    // The prefix is cut to the file's size, so a file shorter than kDetectionPrefix is not asked
    // for bytes it lacks.
    file.prefix.resize(
        static_cast<std::size_t>(std::min(file.size, owformat::kDetectionPrefix)));
    if (const int error = owtool::ReadFromStart(file.fd, file.prefix); error != 0)
      return "cannot read it: " + owtool::Reason(error);
    return {};
  }
  if (const int error = owtool::ReadAll(file.fd, file.bytes); error != 0) {
    return "cannot read it: " + owtool::Reason(error);
  }
  if (file.bytes.empty())
    return job.input == "-" ? "no data on standard input" : "empty file";
  // The count of bytes really read replaces whatever fstat reported.
  file.size = file.bytes.size();
  return {};
}

InputPlace PlaceOf(const Job& job, const OpenFile& file) {
  return {job.input,  std::nullopt, file.mtime, job.name,
          job.output, job.title,    job.named};
}

// Each path through here either finishes the node once or passes it to WalkArchive, so a new early
// return must do one of the two as well. The order of the tests matters: a repeated operand is
// never opened, and an archive is recognised before an unjudged file is dropped.
void ConvertOperand(RunContext& context, const Job& job, Node& node) {
  const Settings& settings = context.settings;
  if (!job.is_document) {
    context.tree.Finish(node,
                        {Report{job.name, {}, {InputStatus::kFailed, job.error}, true}});
    return;
  }
  // Without --strict or --detect, a file found in a directory under another
  // name than a document's is opened only if it is an archive.
  const bool judged = job.document_name || settings.strict || settings.detect;
  if (job.repeated) {
    // Not in the manifest: its entry would stand for the earlier one's. A
    // file that would be passed over (unless an archive) is so again.
    std::vector<Report> reports;
    // With no report added, Finish gets an empty list and the operand leaves no message.
    if (judged) {
      reports.push_back(Report{
          job.name, {}, {InputStatus::kSkipped, "given twice; converted once"}, false});
    }
    context.tree.Finish(node, std::move(reports));
    return;
  }
  // Shared, because an archive's source keeps a reference beyond this call; for other inputs the
  // descriptor closes when this function returns.
  auto file = std::make_shared<OpenFile>();
  // An error already found for the job wins, and the file is then not opened; its size stays 0 in
  // the report.
  if (std::string error = job.error.empty() ? Open(job, *file) : job.error;
      !error.empty()) {
    if (settings.detect) {
      Report report{job.name, {}, {InputStatus::kFailed, error, {}}, true};
      report.detect_line = owtool::PrintableName(job.name) + ": " + error;
      context.tree.Finish(node, {report});
      return;
    }
    // A file found in a directory that vanished or cannot be read is
    // reported like a named one.
    context.tree.Finish(node, {UnreadInput(context, PlaceOf(job, *file), file->size,
                                           InputStatus::kFailed, error)});
    return;
  }
  // Must be set before the node is finished: Reporter::Closed reads it to move the progress line
  // on.
  node.bytes = file->size;
  const std::span<const uint8_t> prefix = file->Prefix();
  const owformat::Detection detection =
      judged ? owformat::DetectDocument(prefix, file->size) : owformat::Detection{};
  // Gives the archive code one view of the input, through the descriptor or over the buffer. Both
  // belong to `file` and end with it.
  ArchiveBytes whole;
  whole.size = file->size;
  if (file->regular) {
    whole.fd = file->fd;
  } else {
    whole.memory = file->bytes;
  }
  // Detection comes first, so a file recognised as a document is converted as one without being
  // tried as an archive.
  if (!detection.is_document && IsArchive(prefix, whole)) {
    // With --detect nothing needs a folder to go to, so an archive is walked even without
    // --out-dir.
    if (!settings.detect && settings.out_dir.empty()) {
      context.tree.Finish(
          node,
          {UnreadInput(context, PlaceOf(job, *file), file->size, InputStatus::kFailed,
                       "is an archive: converting its members needs "
                       "--out-dir")});
      return;
    }
    ArchiveSource source;
    source.path = job.input;
    source.name = job.name;
    source.out_dir = job.archive_dir;
    source.bytes = whole;
    // Holds the descriptor or buffer that `whole` refers to for as long as the source, or a copy
    // of it, exists.
    source.keep_alive = file;
    WalkArchive(context, source, node);
    return;
  }
  // Neither judged nor an archive: the file is passed over without a report.
  if (!judged) {
    context.tree.Finish(node);
    return;
  }
  // A file that is no document is skipped under --strict, whatever its
  // output's name.
  if (!job.output_taken_by.empty() && !settings.detect &&
      (detection.is_document || !settings.strict)) {
    context.tree.Finish(
        node, {UnreadInput(context, PlaceOf(job, *file), file->size, InputStatus::kFailed,
                           "its output " + owtool::PrintableName(job.output) +
                               " is already that of " +
                               owtool::PrintableName(job.output_taken_by))});
    return;
  }
  // One of the two is filled below. They live in this frame because source.io comes from them, so
  // they must outlast the HandleInput call.
  std::optional<owhost::FileIo> file_io;
  std::optional<owhost::MemoryIo> memory_io;
  InputSource source;
  if (file->regular) {
    source.io = file_io.emplace(file->fd, false).io();
    // The digest is put off until the function is called, so an input whose digest is not asked
    // for costs no second read.
    source.hash = [fd = file->fd, size = file->size] {
      return Sha256HexOfFile(fd, size);
    };
  } else {
    source.io = memory_io.emplace(file->bytes.data(), file->bytes.size()).io();
    source.hash = [bytes = std::span<const uint8_t>(file->bytes)] {
      return Sha256Hex(bytes);
    };
  }
  source.prefix = prefix;
  source.size = file->size;
  source.identity = file->identity;
  context.tree.Finish(node,
                      {HandleInput(context, PlaceOf(job, *file), source, detection)});
}

// Turns reports into messages and counts. It has no lock, so its methods must be called one at a
// time; RunJobs uses it for the tree's walk and reads the tally afterwards.
class Reporter {
 public:
  Reporter(const Settings& settings, bool progress, uint64_t total_files,
           uint64_t total_bytes)
      : settings_(settings), progress_(progress, total_files, total_bytes) {}

  void Report(const owconvert::Report& report) {
    const std::string name = owtool::PrintableName(report.name);
    const Outcome& outcome = report.outcome;
    if (!report.detect_line.empty()) {
      std::printf("%s\n", report.detect_line.c_str());
      // Adds 1 for whatever did not convert, a file that could not be opened included. The other
      // counters stay as they are under a detect line.
      tally_.not_documents += outcome.status != InputStatus::kConverted;
      return;
    }
    const bool verbose = settings_.verbosity == Verbosity::kVerbose;
    // An input done earlier is counted here and again under its status below, so `done_before`
    // overlaps the other counts. Its warnings are not repeated.
    if (outcome.done_before) {
      ++tally_.done_before;
      if (verbose) Say(name + ": done by an earlier run");
    } else {
      for (const std::string& warning : outcome.warnings) {
        Say(name + ": warning: " + warning);
      }
    }
    switch (outcome.status) {
      case InputStatus::kConverted:
        ++tally_.converted;
        if (verbose && !outcome.done_before) {
          Say(name + " -> " +
              (report.output.empty() ? "standard output"
                                     : owtool::PrintableName(report.output)));
        }
        break;
      case InputStatus::kEndedEarly:
        ++tally_.ended_early;
        if (!outcome.done_before) {
          Say(name + ": warning: " + outcome.message);
        }
        break;
      // Unlike the other outcomes, a failure is printed even when it is marked as done before.
      case InputStatus::kFailed:
        ++tally_.failed;
        Say(name + ": " + outcome.message);
        break;
      case InputStatus::kSkipped:
        if (report.named) {
          ++tally_.refused;
          if (!outcome.done_before) {
            Say(name + ": " + outcome.message);
          }
        } else {
          ++tally_.skipped;
          if (outcome.done_before) break;
          if (!report.quiet) {
            Say(name + ": warning: " + outcome.message);
          } else if (verbose) {
            Say(name + ": skipped: " + outcome.message);
          }
        }
        break;
    }
    // Drawn after the messages, since Say clears the progress line.
    if (report.member) {
      progress_.MemberDone();
      progress_.Draw();
    }
    std::fflush(stderr);
  }

  void Closed(const Node& node) {
    // RunJobs clears `file` on the roots of jobs that are not documents, which keeps them out of
    // the file count just as they are left out of the total.
    if (!node.file) return;
    progress_.FileDone(node.bytes);
    progress_.Draw();
  }

  void End() { progress_.Clear(); }
  Tally& tally() { return tally_; }

 private:
  // A message on standard error, the progress line cleared first.
  void Say(const std::string& line) {
    progress_.Clear();
    std::fprintf(stderr, "owconvert: %s\n", line.c_str());
  }

  const Settings& settings_;
  Progress progress_;
  Tally tally_;
};

// Standard input, anything that is not a regular file and files that stat cannot reach add nothing
// to the total.
uint64_t TotalBytes(const std::vector<Job>& jobs) {
  uint64_t total = 0;
  for (const Job& job : jobs) {
    struct stat info {};
    if (job.is_document && job.input != "-" && stat(job.input.c_str(), &info) == 0 &&
        S_ISREG(info.st_mode))
      total += static_cast<uint64_t>(info.st_size);
  }
  return total;
}

}  // namespace

// Spellings of one path must share a key: "out/x/../a.txt" and "out/./a.txt" both become
// "out/a.txt". The work is on the text alone, so symbolic links are not resolved.
std::string OutputClaims::Key(const std::string& output) {
  return std::filesystem::path(output).lexically_normal().string();
}

std::string OutputClaims::Claim(const std::string& output, const std::string& name,
                                const void* group) {
  std::lock_guard lock(mutex_);
  // emplace leaves an existing holder untouched. A claim without a group counts as decided from
  // the start, so Await never waits for it; one with a group stays undecided until Keep or
  // Release.
  const auto [it, fresh] = taken_.emplace(Key(output), Holder{name, group, !group});
  return fresh ? std::string() : it->second.name;
}

void OutputClaims::Keep(const std::string& output) {
  {
    std::lock_guard lock(mutex_);
    if (const auto it = taken_.find(Key(output)); it != taken_.end())
      it->second.decided = true;
  }
  // One condition variable serves all outputs, so everyone is woken: notify_one might pick a
  // waiter for another output, and the right one would sleep on.
  decided_.notify_all();
}

void OutputClaims::Release(const std::string& output) {
  {
    std::lock_guard lock(mutex_);
    // Erases the entry whoever holds it, so the call is for the holder alone.
    taken_.erase(Key(output));
  }
  decided_.notify_all();
}

// The wait ends only through Keep or Release, so a holder with a group must reach one of them on
// all its paths, or a worker stays blocked here.
std::string OutputClaims::Await(const std::string& output, const std::string& name,
                                const void* group) {
  const std::string key = Key(output);
  std::unique_lock lock(mutex_);
  decided_.wait(lock, [&] {
    // Looked up afresh at each wake, since the entry may have been erased, or taken by another
    // waiter, in the meantime.
    const auto it = taken_.find(key);
    return it == taken_.end() || it->second.decided || it->second.group != group;
  });
  // If two members wait and the output is released, the first to get the lock takes it, decided at
  // once; the second then finds it decided and returns the first one's name.
  const auto [it, fresh] = taken_.emplace(key, Holder{name, group, true});
  return fresh ? std::string() : it->second.name;
}

Tally RunJobs(const owhost::Module& module, const std::vector<Job>& jobs,
              const Settings& settings) {
  Tally failed_start;
  ManifestContents previous;
  ManifestWriter manifest;
  // Resuming with no manifest there yet is no error: `previous` stays empty and everything is
  // converted. The old entries are read before the same path is opened for writing.
  if (settings.resume && access(settings.manifest.c_str(), F_OK) == 0) {
    failed_start.manifest_error = ReadManifest(settings.manifest, previous);
    if (!failed_start.manifest_error.empty()) return failed_start;
  }
  if (!settings.manifest.empty()) {
    failed_start.manifest_error = manifest.Open(settings.manifest);
    if (!failed_start.manifest_error.empty()) return failed_start;
  }

  // hardware_concurrency may return 0 when the number is unknown; the pool needs at least one
  // worker.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const unsigned workers = settings.jobs != 0 ? settings.jobs : processors;
  ResultTree tree(jobs.size());
  TaskQueue extra_tasks;
  RunContext context{module,
                     settings,
                     tree,
                     extra_tasks,
                     {},
                     workers,
                     settings.manifest.empty() ? nullptr : &manifest,
                     settings.resume ? &previous : nullptr};
  // Claimed in list order before a thread runs, so an operand's output is settled ahead of any
  // archive member's, however the threads are scheduled.
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const Job& job = jobs[k];
    if (job.error.empty() && job.output_taken_by.empty() && !job.output.empty())
      context.outputs.Claim(job.output, job.name);
    tree.root(k).file = job.is_document;
  }

  // `next` gives each operand to one worker; `finished` counts those whose conversion has
  // returned. They differ while operands are being converted, and the queue may close only on the
  // second.
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  // No worker would get an operand and close the queue, so all would wait forever.
  if (jobs.empty()) extra_tasks.Close();
  std::vector<std::jthread> pool;
  for (unsigned i = 0; i < workers; ++i) {
    pool.emplace_back([&] {
      for (;;) {
        if (auto task = extra_tasks.TryPop()) {
          (*task)();
          continue;
        }
        // The counter runs past jobs.size() once the operands are used up; such values just send
        // the worker on to wait for tasks.
        if (const std::size_t k = next.fetch_add(1); k < jobs.size()) {
          ConvertOperand(context, jobs[k], tree.root(k));
          // Once every operand is done no task can come: an archive's
          // readers still queued then are no longer needed.
          if (finished.fetch_add(1) + 1 == jobs.size()) extra_tasks.Close();
          continue;
        }
        // Operands may still be in progress on other threads and push work. An empty result means
        // the queue is closed and drained, so the worker ends.
        auto task = extra_tasks.WaitPop();
        if (!task) break;
        (*task)();
      }
    });
  }
  const bool progress = settings.verbosity != Verbosity::kQuiet && !settings.detect &&
                        isatty(STDERR_FILENO) == 1;
  const auto files = static_cast<uint64_t>(std::count_if(
      jobs.begin(), jobs.end(), [](const Job& job) { return job.is_document; }));
  // Sizing the files takes a stat for each, so it is done only when a progress line will be shown.
  Reporter reporter(settings, progress, files, progress ? TotalBytes(jobs) : 0);
  tree.Walk([&](const Report& report) { reporter.Report(report); },
            [&](const Node& node) { reporter.Closed(node); });
  reporter.End();
  // Joins the workers, which reach the manifest through the context; it must not be closed under
  // them.
  pool.clear();
  Tally tally = reporter.tally();
  // ConvertOperand reports these jobs as failed, so they are moved to a count of their own: 5
  // failures with 2 such jobs leave 3. The minimum keeps the unsigned count from wrapping below 0.
  for (const Job& job : jobs) tally.failed_directories += !job.is_document;
  tally.failed -= std::min(tally.failed, tally.failed_directories);
  tally.manifest_incomplete = manifest.Close();
  return tally;
}

}  // namespace owconvert
