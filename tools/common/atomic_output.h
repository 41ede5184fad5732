// An output file that takes its name only when complete: a failed or
// interrupted run leaves neither a half-written file nor a clobbered older
// one, nor a temporary file.
//
// The file is written without a name (O_TMPFILE) and put in place when
// complete: a new file is linked in under its name; one that replaces a
// file takes that file's mode (and, for root, its owner), is linked in
// under a temporary name beside it and renamed over it. File systems
// without unnamed files get a temporary name from the start. Temporary
// names are registered with TemporaryNames, so a terminating signal
// removes them. An output that is a symbolic link replaces the file the
// link leads to, as cp does, and the link stays. An existing target that
// is not a regular file (a device, a FIFO) is written in place.
#ifndef OWTOOL_ATOMIC_OUTPUT_H
#define OWTOOL_ATOMIC_OUTPUT_H

#include <array>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace owtool {

// A stream buffer writing to a file descriptor; it remembers a failed write.
// A block at least as large as its buffer goes to the file without a copy.
class FdBuffer : public std::streambuf {
 public:
  explicit FdBuffer(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain();
  bool WriteAll(const char* data, std::size_t count);

  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> buffer_;
};

class AtomicOutput {
 public:
  // Whether the directories leading to the output are made when missing.
  enum class Parents { kMustExist, kCreate };
  // Creates the file, unnamed or under its temporary name. Returns null with
  // `error` set (a one-line message naming `path`) when that fails.
  static std::unique_ptr<AtomicOutput> Create(const std::string& path, std::string& error,
                                              Parents parents = Parents::kMustExist);
  ~AtomicOutput();  // discards the file unless committed
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  std::ostream& stream() { return stream_; }
  // Flushes, syncs and puts the file in place under its name. Empty on
  // success, else why it failed, with errno set to the error (the file is
  // then discarded).
  std::string Commit();

 private:
  enum class Placement { kInPlace, kUnnamed, kNamed };
  AtomicOutput(std::string path, std::string target, std::string temp, int fd,
               Placement placement);
  int PutInPlace();  // 0 or an errno value
  int ReplaceByLink(const std::string& self);

  std::string path_;    // as given, for messages
  std::string target_;  // the file written: `path_` with symbolic links followed
  std::string temp_;    // the temporary name of Placement::kNamed
  int fd_;
  Placement placement_;
  bool committed_ = false;
  FdBuffer buffer_;
  std::ostream stream_;
};

}  // namespace owtool

#endif  // OWTOOL_ATOMIC_OUTPUT_H
