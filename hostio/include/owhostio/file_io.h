// A HostIo object over a file.
//
// Like every object of this library it embeds its HostIo table as its first
// member and hands it out through io(); the module passes that pointer back
// to every call, and the object finds itself from it. Objects are not
// copyable or movable (the module holds the address) and serve one document
// at a time. All methods the module calls are noexcept and return 0 for
// success, -1 for failure.
#ifndef OWHOSTIO_FILE_IO_H
#define OWHOSTIO_FILE_IO_H

#include <cstdint>
#include <string>

#include "owfilter/host_io.h"

namespace owhostio {

// Reads a file through a POSIX descriptor: 64-bit Seek64 with lseek,
// read() straight into the module's buffer (the file is never held in
// memory). Tell64 answers from the position the object keeps itself (taken
// from the descriptor when the object is made, then moved by its own reads
// and seeks), so nothing else may move the descriptor meanwhile. Read loops
// over short reads until the request is met or the file ends. GetInfo
// answers query 24 with 0, so the module positions in 64 bits.
class FileIo {
 public:
  // Opens `path` read-only. Throws std::system_error naming the path.
  explicit FileIo(const std::string& path);
  // Uses an open descriptor; closes it at destruction only if `owns`.
  FileIo(int fd, bool owns);
  ~FileIo();
  FileIo(const FileIo&) = delete;
  FileIo& operator=(const FileIo&) = delete;

  HostIo* io() { return &base_; }
  int fd() const { return fd_; }

 private:
  friend struct FileIoCalls;
  HostIo base_;  // must stay first: the module hands this address back
  int fd_;
  bool owns_;
  int64_t position_;  // the descriptor's offset; negative where it has none
};

}  // namespace owhostio

#endif  // OWHOSTIO_FILE_IO_H
