// An output file that takes its name only when complete: a failed conversion
// leaves neither a half-written file nor a clobbered older one. A new file
// is written unnamed and linked in; one that replaces a file is written
// under a temporary name in the same directory and renamed over it. An
// existing target that is not a regular file (a device, a FIFO) is written
// in place.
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
  enum class Parents { kMustExist, kCreate };
  // Creates the file, unnamed or under its temporary name, and with Parents::kCreate the
  // directories leading to `path` when they are missing. Returns null with `error` set
  // when that fails.
  static std::unique_ptr<AtomicOutput> Create(const std::string& path, std::string& error,
                                              Parents parents = Parents::kMustExist);
  ~AtomicOutput();  // discards the file unless committed
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  std::ostream& stream() { return stream_; }
  // Flushes, syncs and puts the file in place under its name. Empty on
  // success, else why it failed (the file is then discarded).
  std::string Commit();

 private:
  enum class Placement { kInPlace, kLink, kRename };
  AtomicOutput(std::string path, std::string temp, int fd, Placement placement);
  int LinkIntoPlace();  // 0 or an errno value

  std::string path_;
  std::string temp_;  // the temporary name of Placement::kRename
  int fd_;
  Placement placement_;
  bool committed_ = false;
  FdBuffer buffer_;
  std::ostream stream_;
};

}  // namespace owtool

#endif  // OWTOOL_ATOMIC_OUTPUT_H
