// What every input of a run is converted with: the module, the settings,
// the manifest being written and the one being resumed, the result tree,
// the outputs taken so far, and the queue of extra work for idle threads.
#ifndef OWCONVERT_RUN_CONTEXT_H
#define OWCONVERT_RUN_CONTEXT_H

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "command_line.h"
#include "manifest.h"
#include "owhost/module.h"
#include "result_tree.h"

namespace owconvert {

// Tasks any idle worker may take, ahead of the next operand.
class TaskQueue {
 public:
  void Push(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  std::optional<std::function<void()>> TryPop() {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) return std::nullopt;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

// The output files taken so far: no two inputs write the same one.
class OutputClaims {
 public:
  // Empty when `output` was free and is now taken by `name`, else the name
  // of the input that took it.
  std::string Claim(const std::string& output, const std::string& name);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> taken_;
};

struct RunContext {
  const owhost::Module& module;
  const Settings& settings;
  ResultTree& tree;
  TaskQueue& extra_tasks;
  OutputClaims outputs;
  unsigned workers = 1;
  ManifestWriter* manifest = nullptr;          // --manifest
  const ManifestContents* previous = nullptr;  // --resume: what was done before
};

}  // namespace owconvert

#endif  // OWCONVERT_RUN_CONTEXT_H
