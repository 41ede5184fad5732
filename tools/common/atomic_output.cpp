#include "atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace owtool {
namespace fs = std::filesystem;
namespace {

// The mode a plainly created file gets: 0666 less the umask. The umask can
// only be read by setting it, which would race between threads creating
// files at once, so it is read once (function-local statics are
// initialised exactly once, whichever thread gets there first).
mode_t CreationMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

}  // namespace

bool FdBuffer::Drain() {
  const char* data = pbase();
  std::size_t left = static_cast<std::size_t>(pptr() - pbase());
  while (left > 0 && error_ == 0) {
    const ssize_t written = write(fd_, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

FdBuffer::int_type FdBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FdBuffer::sync() { return Drain() ? 0 : -1; }

AtomicOutput::AtomicOutput(std::string path, std::string temp, int fd)
    : path_(std::move(path)),
      temp_(std::move(temp)),
      fd_(fd),
      buffer_(fd),
      stream_(&buffer_) {}

std::unique_ptr<AtomicOutput> AtomicOutput::Create(const std::string& path,
                                                   std::string& error, Parents parents) {
  const fs::path target(path);
  const fs::path directory =
      target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code dir_error;
  if (parents == Parents::kCreate) fs::create_directories(directory, dir_error);
  if (dir_error) {
    error = "cannot create directory " + directory.string() + ": " + dir_error.message();
    return nullptr;
  }
  // An existing device, FIFO or the like (/dev/null, /dev/stdout) is written
  // in place: a rename would replace the node with a plain file.
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return nullptr;
    }
    return std::unique_ptr<AtomicOutput>(new AtomicOutput(path, {}, fd));
  }
  const std::string pattern =
      (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  fchmod(fd, CreationMode());
  return std::unique_ptr<AtomicOutput>(new AtomicOutput(path, name.data(), fd));
}

AtomicOutput::~AtomicOutput() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !temp_.empty()) unlink(temp_.c_str());
}

std::string AtomicOutput::Commit() {
  stream_.flush();
  int error = buffer_.error();
  const bool in_place = temp_.empty();
  if (error == 0 && !in_place && fsync(fd_) != 0) error = errno;
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && !in_place && rename(temp_.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) return "cannot write " + path_ + ": " + std::strerror(error);
  committed_ = true;
  return {};
}

}  // namespace owtool
