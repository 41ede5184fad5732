// A pseudo-terminal for tests that run a tool with standard input, output
// or error at a terminal: the tool is given the terminal's path, and the
// test holds the other end, typing nothing and reading what was written.
#ifndef OWTOOL_TESTS_SUPPORT_TERMINAL_H
#define OWTOOL_TESTS_SUPPORT_TERMINAL_H

#include <fcntl.h>
#include <poll.h>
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

  // What was written to the terminal and not read yet, as the terminal
  // passes it on (a line feed as carriage return and line feed). Only as
  // much waits as the terminal buffers (some kilobytes): a tool that writes
  // more blocks until it is read.
  std::string Read() {
    std::string text;
    char block[4096];
    pollfd ready{fd_, POLLIN, 0};
    while (fd_ >= 0 && poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
      const ssize_t count = read(fd_, block, sizeof block);
      if (count <= 0) break;
      text.append(block, static_cast<std::size_t>(count));
    }
    return text;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace owtooltest

#endif  // OWTOOL_TESTS_SUPPORT_TERMINAL_H
