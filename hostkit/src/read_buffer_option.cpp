// Option 112 goes through the host stand-in's own option store: the kit
// finds its setter and lookup by name among the module's dependencies, so it
// neither links the stand-in nor replaces the lookup for the whole process.
#include "read_buffer_option.h"

#include <mutex>
#include <stdexcept>

#include "owfilter/exports.h"
#include "owfilter/platform.h"
#include "owhost/module.h"

namespace owhost {
namespace {

std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

const Module::OptionStore& FindOptionStore(const Module& module) {
  const Module::OptionStore& store = module.option_store();
  if (!store.get || !store.set || !store.clear) {
    throw std::runtime_error("filter module " + module.path() +
                             " brings no option store (OwSetGlobalOption); the "
                             "read-buffer size cannot be set");
  }
  return store;
}

}  // namespace

void WithReadBufferOption(const Module& module, uint32_t kb,
                          const std::function<void()>& create_reader) {
  // Every creation takes the lock, so one that leaves the option alone does
  // not see another thread's temporary value either.
  std::lock_guard lock(CreationMutex());
  if (kb == 0) {
    create_reader();
    return;
  }
  const Module::OptionStore& store = FindOptionStore(module);

  uint8_t previous[16] = {};
  uint32_t previous_size = sizeof previous;
  const bool had_previous =
      store.get(OW_OPTION_READ_BUFFER_KB, previous, &previous_size) == 0;

  store.set(OW_OPTION_READ_BUFFER_KB, &kb, sizeof kb);
  create_reader();
  if (had_previous) {
    store.set(OW_OPTION_READ_BUFFER_KB, previous, previous_size);
  } else {
    store.clear(OW_OPTION_READ_BUFFER_KB);
  }
}

}  // namespace owhost
