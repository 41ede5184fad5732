#include "atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "message_text.h"
#include "temporary_names.h"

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

// The name the symbolic links starting at `path` lead to, which need not
// exist: a dangling link names the file it would create. Empty when the
// links go round in a loop.
std::string FollowLinks(const std::string& path) {
  fs::path current(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
    const fs::path next = fs::read_symlink(current, error);
    if (error) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return {};
}

// Gives the new file `fd` the mode of the regular file it replaces, and for
// root its owner too (before the mode, which a change of owner may clear).
void TakeOverOwnership(int fd, const std::string& replaced) {
  struct stat info {};
  if (stat(replaced.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (geteuid() == 0) (void)fchown(fd, info.st_uid, info.st_gid);
  (void)fchmod(fd, info.st_mode & 07777);
}

std::string DirectoryOf(const std::string& file) {
  const fs::path path(file);
  return path.has_parent_path() ? path.parent_path().string() : ".";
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

AtomicOutput::AtomicOutput(std::string path, std::string target, std::string temp, int fd,
                           Placement placement)
    : path_(std::move(path)),
      target_(std::move(target)),
      temp_(std::move(temp)),
      fd_(fd),
      placement_(placement),
      buffer_(fd),
      stream_(&buffer_) {}

std::unique_ptr<AtomicOutput> AtomicOutput::Create(const std::string& path,
                                                   std::string& error, Parents parents) {
  const std::string shown = PrintableName(path);
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) {
    error = "cannot write " + shown + ": " + Reason(errno);
    return nullptr;
  }
  // An existing device, FIFO or the like (/dev/null, /dev/stdout) is written
  // in place: a rename would replace the node with a plain file.
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = "cannot write " + shown + ": " + Reason(errno);
      return nullptr;
    }
    return std::unique_ptr<AtomicOutput>(
        new AtomicOutput(path, path, {}, fd, Placement::kInPlace));
  }
  const std::string target = FollowLinks(path);
  if (target.empty()) {
    error = "cannot create " + shown + ": " + Reason(ELOOP);
    return nullptr;
  }
  // Replacing needs no write permission on the file itself, but a file its
  // owner made read-only is not one to replace.
  if (exists && access(target.c_str(), W_OK) != 0) {
    error = "cannot write " + shown + ": " + Reason(errno);
    return nullptr;
  }

  const std::string directory = DirectoryOf(target);
  if (parents == Parents::kCreate) {
    std::error_code made;
    fs::create_directories(directory, made);
    if (made) {
      error = "cannot create directory " + PrintableName(directory) + ": " +
              Reason(made.value());
      return nullptr;
    }
  }
  struct stat folder {};
  const bool found = stat(directory.c_str(), &folder) == 0;
  if (!found || !S_ISDIR(folder.st_mode)) {
    const int why = found ? ENOTDIR : errno;
    error = "cannot create " + shown + ": " +
            (why == ENOENT ? "directory " + PrintableName(directory) + " does not exist"
             : why == ENOTDIR ? PrintableName(directory) + " is not a directory"
                              : Reason(why));
    return nullptr;
  }

  const mode_t mode = CreationMode();
  if (LinkingByDescriptorWorks()) {
    const int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
      return std::unique_ptr<AtomicOutput>(
          new AtomicOutput(path, target, {}, fd, Placement::kUnnamed));
    }
  }
  const std::string pattern =
      (fs::path(directory) / ("." + fs::path(target).filename().string() + ".XXXXXX"))
          .string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  TemporaryNames names;
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = exists ? "cannot replace " + shown + ": cannot create a file in " +
                         PrintableName(directory) + ": " + Reason(errno)
                   : "cannot create " + shown + ": " + Reason(errno);
    return nullptr;
  }
  names.Register(name.data());
  fchmod(fd, mode);
  return std::unique_ptr<AtomicOutput>(
      new AtomicOutput(path, target, name.data(), fd, Placement::kNamed));
}

AtomicOutput::~AtomicOutput() {
  if (fd_ >= 0) close(fd_);  // an unnamed file vanishes with it
  if (!committed_ && !temp_.empty()) {
    TemporaryNames names;
    unlink(temp_.c_str());
    names.Forget(temp_);
  }
}

// Links the unnamed file in under a fresh temporary name beside the target
// and renames that over the target.
int AtomicOutput::ReplaceByLink(const std::string& self) {
  static std::atomic<unsigned> serial{0};
  const fs::path target(target_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = (target.parent_path() /
                              ("." + target.filename().string() + "." +
                               std::to_string(getpid()) + "." + std::to_string(++serial)))
                                 .string();
    TemporaryNames names;
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    names.Register(temp);
    const int renamed = rename(temp.c_str(), target_.c_str()) == 0 ? 0 : errno;
    if (renamed != 0) unlink(temp.c_str());
    names.Forget(temp);
    return renamed;
  }
  return EEXIST;
}

int AtomicOutput::PutInPlace() {
  if (placement_ == Placement::kNamed) {
    TakeOverOwnership(fd_, target_);
    TemporaryNames names;
    if (rename(temp_.c_str(), target_.c_str()) != 0) return errno;
    names.Forget(temp_);
    temp_.clear();
    return 0;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  struct stat existing {};
  if (stat(target_.c_str(), &existing) != 0) {
    // Nothing to replace: one change to the directory instead of two
    // (link, rename), so parallel jobs writing into one directory hold its
    // lock half as often.
    int linked = 0;
    {
      const TemporaryNames no_signal_yet;
      linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(),
                      AT_SYMLINK_FOLLOW) == 0
                   ? 0
                   : errno;
    }
    if (linked != EEXIST) return linked;
    // A file of that name appeared while this one was written: it is
    // replaced like any existing output.
  }
  TakeOverOwnership(fd_, target_);
  return ReplaceByLink(self);
}

std::string AtomicOutput::Commit() {
  stream_.flush();
  int error = buffer_.error();
  if (error == 0 && placement_ != Placement::kInPlace) {
    if (fsync(fd_) != 0) error = errno;
    if (error == 0) error = PutInPlace();
  }
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error != 0) {
    std::string message = "cannot write " + PrintableName(path_) + ": " + Reason(error);
    errno = error;  // for a caller that raises the system's error
    return message;
  }
  committed_ = true;
  return {};
}

}  // namespace owtool
