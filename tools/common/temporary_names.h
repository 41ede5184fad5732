// Temporary names an output file holds in the file system on its way to its
// own name, removed should the process be ended by SIGINT, SIGTERM or SIGHUP.
//
// RemoveTemporaryNamesOnTermination(), called in main before any other
// thread starts, blocks those signals in every thread and waits for them on
// a thread of its own. On a signal that thread takes the registry's lock,
// so that no name is being made or given up, removes every name still
// registered and ends the process by the same signal (the shell reports
// 128 + its number). A second signal meanwhile changes nothing: it is still
// blocked, and the process ends as soon as the names are gone. A signal the
// process was started with set to be ignored (nohup) stays ignored.
#ifndef OWTOOL_TEMPORARY_NAMES_H
#define OWTOOL_TEMPORARY_NAMES_H

#include <mutex>
#include <string>

namespace owtool {

void RemoveTemporaryNamesOnTermination();

// Holds the registry's lock: a name made under it and registered before it
// is released, or renamed or removed and then forgotten, never escapes the
// cleanup. Once a termination signal has come (or waits to be taken), it
// never returns, so that no output is put in place after the signal: the
// process ends with the older output as it was.
class TemporaryNames {
 public:
  TemporaryNames();
  void Register(const std::string& name);
  void Forget(const std::string& name);

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace owtool

#endif  // OWTOOL_TEMPORARY_NAMES_H
