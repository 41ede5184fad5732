// The reports of a run in the order of its inputs, while the inputs are
// converted in any order. Each operand has a node; an archive's node grows
// a child per member as its readers find them (a nested archive is a child
// with children of its own). The reporting thread walks the nodes in order,
// waiting for each in turn; a writer wakes it only for the node it waits on.
#ifndef OWCONVERT_RESULT_TREE_H
#define OWCONVERT_RESULT_TREE_H

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "outcome.h"

namespace owconvert {

struct Node {
  std::vector<Report> reports;  // printed after the children
  std::vector<std::unique_ptr<Node>> children;
  uint64_t bytes = 0;  // the input's size on disk, for the progress line
  bool file = false;   // an operand's file (not a member), for the same
  bool done = false;
};

class ResultTree {
 public:
  explicit ResultTree(std::size_t roots);

  Node& root(std::size_t k) { return *roots_[k]; }
  std::mutex& mutex() { return mutex_; }

  // Adds a child to `parent`; the caller holds mutex().
  Node& AddChildLocked(Node& parent);
  // Marks the node done, with its reports; the caller holds mutex().
  void FinishLocked(Node& node, std::vector<Report> reports = {});
  void Finish(Node& node, std::vector<Report> reports = {});

  // Calls `report` for every report in order, and `closed` for every node
  // as its reports are through, waiting for each node to be done. Nodes
  // are freed once walked.
  void Walk(const std::function<void(const Report&)>& report,
            const std::function<void(const Node&)>& closed);

 private:
  void WalkNode(Node& node, const std::function<void(const Report&)>& report,
                const std::function<void(const Node&)>& closed);
  void WakeIfAwaited(const Node& node);

  std::mutex mutex_;
  std::condition_variable changed_;
  const Node* awaited_ = nullptr;
  std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace owconvert

#endif  // OWCONVERT_RESULT_TREE_H
