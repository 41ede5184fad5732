// What every input of a run is converted with: the module, the settings,
// the manifest being written and the one being resumed, the result tree,
// the outputs taken so far, and the queue of extra work for idle threads.
#ifndef OWCONVERT_RUN_CONTEXT_H
#define OWCONVERT_RUN_CONTEXT_H

#include <condition_variable>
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

// Tasks any idle worker may take, ahead of the next operand. Workers with
// no operand left wait for tasks until the queue is closed, once every
// operand is done (and so no task can come).
class TaskQueue {
 public:
  void Push(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }
  std::optional<std::function<void()>> TryPop() {
    std::lock_guard lock(mutex_);
    return PopLocked();
  }
  // Waits for a task; nothing once the queue is closed and empty.
  std::optional<std::function<void()>> WaitPop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !tasks_.empty() || closed_; });
    return PopLocked();
  }
  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }

 private:
  std::optional<std::function<void()>> PopLocked() {
    if (tasks_.empty()) return std::nullopt;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool closed_ = false;
};

// The output files taken so far: no two inputs write the same one. An
// archive's member claims its output from its header, in the archive's
// order, before its data tells whether it is a document; one that proves
// an archive (its members go below a folder of its own) or yields nothing
// lets the output go, to the next member of that archive that wants it.
class OutputClaims {
 public:
  // Empty when `output` was free and is now taken by `name`, else the name
  // of the input that took it. `group` (an archive's walk) lets a later
  // claim of the same group wait for the holder to decide.
  std::string Claim(const std::string& output, const std::string& name,
                    const void* group = nullptr);
  // The holder of `output` writes it after all, or does not.
  void Keep(const std::string& output);
  void Release(const std::string& output);
  // For `name`, whose claim found `output` taken: waits while a holder of
  // the same group has not decided; empty when the output is now `name`'s,
  // else the holder's name. The holder's claim came first in the group's
  // order, so it decides without waiting on this one.
  std::string Await(const std::string& output, const std::string& name,
                    const void* group);

 private:
  struct Holder {
    std::string name;
    const void* group = nullptr;
    bool decided = false;
  };
  static std::string Key(const std::string& output);

  std::mutex mutex_;
  std::condition_variable decided_;
  std::map<std::string, Holder> taken_;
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
