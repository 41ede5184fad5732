#include "loaded_module.h"

#include <mutex>

namespace owreader {
namespace {

// Neither is ever destroyed: a thread may still be decoding while the
// process exits.
std::mutex& Lock() {
  static auto* const lock = new std::mutex;
  return *lock;
}

std::shared_ptr<const owhost::Module>& InUse() {
  static auto* const module = new std::shared_ptr<const owhost::Module>;
  return *module;
}

}  // namespace

std::shared_ptr<const owhost::Module> CurrentModule() {
  const std::lock_guard guard(Lock());
  std::shared_ptr<const owhost::Module>& module = InUse();
  if (!module) module = std::make_shared<const owhost::Module>();
  return module;
}

std::shared_ptr<const owhost::Module> LoadModule(const std::string& path) {
  auto loaded = std::make_shared<const owhost::Module>(path);
  const std::lock_guard guard(Lock());
  InUse() = loaded;
  return loaded;
}

}  // namespace owreader
