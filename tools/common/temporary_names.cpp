#include "temporary_names.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <set>
#include <string>
#include <thread>

namespace owtool {
namespace {

struct Registry {
  std::mutex mutex;
  std::set<std::string> names;
};

// Never destroyed: the signal thread may still use it while the process
// exits.
Registry& TheRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set by the signal thread as soon as a signal has come.
std::atomic<bool> ending{false};

// A signal has come, or waits for the signal thread to take it.
bool Ending() {
  if (ending.load()) return true;
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (const int signal_number : kTerminationSignals) {
    if (sigismember(&pending, signal_number) == 1) return true;
  }
  return false;
}

[[noreturn]] void RemoveNamesAndEnd(int signal_number) {
  Registry& registry = TheRegistry();
  registry.mutex.lock();  // kept: no new name from here on
  for (const std::string& name : registry.names) unlink(name.c_str());
  std::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached: the signal ends the process
}

}  // namespace

void RemoveTemporaryNamesOnTermination() {
  sigset_t caught;
  sigemptyset(&caught);
  for (const int signal_number : kTerminationSignals) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler != SIG_IGN) sigaddset(&caught, signal_number);
  }
  if (sigisemptyset(&caught)) return;
  pthread_sigmask(SIG_BLOCK, &caught, nullptr);
  std::thread([caught] {
    int signal_number = 0;
    while (sigwait(&caught, &signal_number) != 0) {
    }
    ending.store(true);
    RemoveNamesAndEnd(signal_number);
  }).detach();
}

TemporaryNames::TemporaryNames() : lock_(TheRegistry().mutex) {
  if (!Ending()) return;
  // No name is made, given up or put in place once a signal has come: the
  // signal thread removes what is registered and ends the process.
  lock_.unlock();
  for (;;) pause();
}

void TemporaryNames::Register(const std::string& name) {
  TheRegistry().names.insert(name);
}

void TemporaryNames::Forget(const std::string& name) { TheRegistry().names.erase(name); }

}  // namespace owtool
