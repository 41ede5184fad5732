// An output file written under a temporary name in its own directory and
// renamed over its real name only when complete: a failed conversion leaves
// neither a half-written file nor a clobbered older one. An existing target
// that is not a regular file (a device, a FIFO) is written in place.
#ifndef OWTOOL_ATOMIC_OUTPUT_H
#define OWTOOL_ATOMIC_OUTPUT_H

#include <array>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace owtool {

// A stream buffer writing to a file descriptor; it remembers a failed write.
class FdBuffer : public std::streambuf {
 public:
  explicit FdBuffer(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> buffer_;
};

class AtomicOutput {
 public:
  enum class Parents { kMustExist, kCreate };
  // Creates the temporary file, and with Parents::kCreate the directories
  // leading to `path` when they are missing. Returns null with `error` set
  // when that fails.
  static std::unique_ptr<AtomicOutput> Create(const std::string& path,
                                              std::string& error,
                                              Parents parents = Parents::kMustExist);
  ~AtomicOutput();  // removes the temporary file unless committed
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  std::ostream& stream() { return stream_; }
  // Flushes, syncs and renames the file into place. Empty on success, else
  // why it failed (the temporary file is then removed).
  std::string Commit();

 private:
  AtomicOutput(std::string path, std::string temp, int fd);

  std::string path_;
  std::string temp_;
  int fd_;
  bool committed_ = false;
  FdBuffer buffer_;
  std::ostream stream_;
};

}  // namespace owtool

#endif  // OWTOOL_ATOMIC_OUTPUT_H
