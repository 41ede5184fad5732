// A pseudo-terminal for tests that run a tool with standard input at a
// terminal: the tool is given the terminal's path to read from, and the test
// holds the other end, typing nothing.
#ifndef OWTOOL_TESTS_SUPPORT_TERMINAL_H
#define OWTOOL_TESTS_SUPPORT_TERMINAL_H

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace owtooltest {

class Terminal {
 public:
  Terminal() : fd_(posix_openpt(O_RDWR | O_NOCTTY)) {
    if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0) {
      if (const char* name = ptsname(fd_)) path_ = name;
    }
  }
  ~Terminal() {
    if (fd_ >= 0) close(fd_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Empty when the machine gives no pseudo-terminal.
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace owtooltest

#endif  // OWTOOL_TESTS_SUPPORT_TERMINAL_H
