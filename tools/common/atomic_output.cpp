#include "atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// An unnamed file is given its name through /proc/self/fd, which needs /proc.
bool LinkingByDescriptorWorks() {
  static const bool works = access("/proc/self/fd", X_OK) == 0;
  return works;
}

}  // namespace

bool FdBuffer::WriteAll(const char* data, std::size_t left) {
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
  return error_ == 0;
}

bool FdBuffer::Drain() {
  WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

std::streamsize FdBuffer::xsputn(const char* data, std::streamsize count) {
  if (static_cast<std::size_t>(count) < buffer_.size()) {
    return std::streambuf::xsputn(data, count);
  }
  return Drain() && WriteAll(data, static_cast<std::size_t>(count)) ? count : 0;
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

AtomicOutput::AtomicOutput(std::string path, std::string temp, int fd,
                           Placement placement)
    : path_(std::move(path)),
      temp_(std::move(temp)),
      fd_(fd),
      placement_(placement),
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
  const mode_t mode = CreationMode();
  // An existing device, FIFO or the like (/dev/null, /dev/stdout) is written
  // in place: a rename would replace the node with a plain file.
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return nullptr;
    }
    return std::unique_ptr<AtomicOutput>(
        new AtomicOutput(path, {}, fd, Placement::kInPlace));
  }
  // A new file is written without a name and linked in when complete: one
  // change to the directory instead of two (create, rename), so parallel
  // jobs writing into one directory hold its lock half as often. File
  // systems without unnamed files get a temporary name, as existing files do.
  if (!exists && LinkingByDescriptorWorks()) {
    const int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
      return std::unique_ptr<AtomicOutput>(
          new AtomicOutput(path, {}, fd, Placement::kLink));
    }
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
  fchmod(fd, mode);
  return std::unique_ptr<AtomicOutput>(
      new AtomicOutput(path, name.data(), fd, Placement::kRename));
}

AtomicOutput::~AtomicOutput() {
  if (fd_ >= 0) close(fd_);  // an unnamed file vanishes with it
  if (!committed_ && !temp_.empty()) unlink(temp_.c_str());
}

int AtomicOutput::LinkIntoPlace() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  if (errno != EEXIST) return errno;
  // A file of that name appeared while this one was written: it is replaced
  // like any existing output, through a temporary name and a rename.
  static std::atomic<unsigned> serial{0};
  const fs::path target(path_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = (target.parent_path() /
                              ("." + target.filename().string() + "." +
                               std::to_string(getpid()) + "." + std::to_string(++serial)))
                                 .string();
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = temp;
      placement_ = Placement::kRename;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

std::string AtomicOutput::Commit() {
  stream_.flush();
  int error = buffer_.error();
  if (error == 0 && placement_ != Placement::kInPlace && fsync(fd_) != 0) error = errno;
  if (error == 0 && placement_ == Placement::kLink) error = LinkIntoPlace();
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && placement_ == Placement::kRename &&
      rename(temp_.c_str(), path_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) return "cannot write " + path_ + ": " + std::strerror(error);
  committed_ = true;
  return {};
}

}  // namespace owtool
