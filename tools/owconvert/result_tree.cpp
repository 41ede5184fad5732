/*
 * Lets one thread walk the nodes in order while others add children and finish them, all under one
 * mutex. A node's children must be added before it is finished, as the walk then stops waiting for
 * more.
 */
#include "result_tree.h"

namespace owconvert {

ResultTree::ResultTree(std::size_t roots) {
  roots_.reserve(roots);
  for (std::size_t k = 0; k < roots; ++k) roots_.push_back(std::make_unique<Node>());
}

// Called with the mutex held, which guards `awaited_`.
void ResultTree::WakeIfAwaited(const Node& node) {
  if (awaited_ == &node) changed_.notify_one();
}

Node& ResultTree::AddChildLocked(Node& parent) {
  // Each node has its own allocation, so references stay valid as the vector grows.
  Node& child = *parent.children.emplace_back(std::make_unique<Node>());
  WakeIfAwaited(parent);
  return child;
}

void ResultTree::FinishLocked(Node& node, std::vector<Report> reports) {
  for (Report& report : reports) node.reports.push_back(std::move(report));
  node.done = true;
  WakeIfAwaited(node);
}

void ResultTree::Finish(Node& node, std::vector<Report> reports) {
  std::lock_guard lock(mutex_);
  FinishLocked(node, std::move(reports));
}

void ResultTree::WalkNode(Node& node, const std::function<void(const Report&)>& report,
                          const std::function<void(const Node&)>& closed) {
  for (std::size_t i = 0;; ++i) {
    Node* child = nullptr;
    {
      std::unique_lock lock(mutex_);
      awaited_ = &node;
      // Wakes for child `i` or for the end of the node, whichever comes first.
      changed_.wait(lock, [&] { return node.children.size() > i || node.done; });
      awaited_ = nullptr;
      if (i >= node.children.size()) break;
      child = node.children[i].get();
    }
    WalkNode(*child, report, closed);
    std::lock_guard lock(mutex_);
    // Only the slot is emptied, so later children keep their indexes.
    node.children[i].reset();
  }
  for (const Report& each : node.reports) report(each);
  closed(node);
}

void ResultTree::Walk(const std::function<void(const Report&)>& report,
                      const std::function<void(const Node&)>& closed) {
  for (std::unique_ptr<Node>& root : roots_) {
    WalkNode(*root, report, closed);
    root.reset();
  }
}

}  // namespace owconvert
