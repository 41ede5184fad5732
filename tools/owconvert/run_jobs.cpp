#include "run_jobs.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "convert_one.h"
#include "message_text.h"

namespace owconvert {
namespace {

// Results as workers finish them, handed to the reporting thread in order.
// A worker wakes the reporting thread only with the result it waits for, so
// that results finished ahead of their turn cost no wake-up.
class Results {
 public:
  explicit Results(std::size_t count) : outcomes_(count) {}

  void Put(std::size_t index, Outcome outcome) {
    bool awaited = false;
    {
      std::lock_guard lock(mutex_);
      outcomes_[index] = std::move(outcome);
      awaited = index == awaited_;
    }
    if (awaited) ready_.notify_one();
  }

  Outcome Take(std::size_t index) {
    std::unique_lock lock(mutex_);
    awaited_ = index;
    ready_.wait(lock, [&] { return outcomes_[index].has_value(); });
    return std::move(*outcomes_[index]);
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::optional<Outcome>> outcomes_;
  std::size_t awaited_ = 0;  // the index Take waits for
};

class Reporter {
 public:
  Reporter(const Settings& settings, std::size_t total)
      : verbosity_(settings.verbosity),
        total_(total),
        progress_(total > 1 && settings.verbosity != Verbosity::kQuiet &&
                  isatty(STDERR_FILENO) == 1) {}

  void Report(const Job& job, const Outcome& outcome, std::size_t done) {
    ClearProgress();
    const std::string name = owtool::PrintableName(job.name);
    for (const std::string& warning : outcome.warnings) {
      std::fprintf(stderr, "owconvert: %s: warning: %s\n", name.c_str(), warning.c_str());
    }
    switch (outcome.status) {
      case Outcome::Status::kConverted:
        if (verbosity_ == Verbosity::kVerbose) {
          std::fprintf(stderr, "owconvert: %s -> %s\n", name.c_str(),
                       job.output.empty() ? "standard output"
                                          : owtool::PrintableName(job.output).c_str());
        }
        break;
      case Outcome::Status::kEndedEarly:
        std::fprintf(stderr, "owconvert: %s: warning: %s\n", name.c_str(),
                     outcome.message.c_str());
        break;
      case Outcome::Status::kFailed:
        std::fprintf(stderr, "owconvert: %s: %s\n", name.c_str(),
                     outcome.message.c_str());
        break;
    }
    if (progress_ && done < total_) {
      std::fprintf(stderr, "owconvert: %zu/%zu documents\r", done, total_);
    }
    std::fflush(stderr);
  }

  void ClearProgress() {
    if (progress_) std::fputs("\r\033[K", stderr);
  }

 private:
  Verbosity verbosity_;
  std::size_t total_;
  bool progress_;
};

void Count(const Job& job, const Outcome& outcome, Tally& tally) {
  if (!job.is_document) {
    ++tally.failed_directories;
    return;
  }
  switch (outcome.status) {
    case Outcome::Status::kConverted:
      ++tally.converted;
      break;
    case Outcome::Status::kEndedEarly:
      ++tally.ended_early;
      break;
    case Outcome::Status::kFailed:
      ++tally.failed;
      break;
  }
}

}  // namespace

Tally RunJobs(const owhost::Module& module, const std::vector<Job>& jobs,
              const Settings& settings) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers =
      std::min<std::size_t>(settings.jobs != 0 ? settings.jobs : processors, jobs.size());
  Results results(jobs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> pool;
  for (std::size_t i = 0; i < workers; ++i) {
    pool.emplace_back([&] {
      for (std::size_t k; (k = next.fetch_add(1)) < jobs.size();) {
        results.Put(k, ConvertOne(module, jobs[k], settings));
      }
    });
  }
  Reporter reporter(settings, jobs.size());
  Tally tally;
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const Outcome outcome = results.Take(k);
    Count(jobs[k], outcome, tally);
    reporter.Report(jobs[k], outcome, k + 1);
  }
  return tally;
}

}  // namespace owconvert
