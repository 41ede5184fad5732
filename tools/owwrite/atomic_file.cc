/*
 * The new content goes to a temporary file in the target's own directory, since rename can only
 * replace a name within one filesystem. Mode, content, fsync, close and rename follow in that
 * order, and a failed step skips the later ones, except that the descriptor is closed either way.
 * The first failure's errno decides the text returned.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace owwrite::tool {
namespace {

std::string Directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    // A signal that arrives before any byte is written is no failure; a short write just leaves
    // the rest for the next round.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The mode a plainly created file would get: 0666 less the umask.
mode_t CreationMode() {
  // umask reports the old mask only while setting a new one, so it is put back at once. A mask of
  // 022 gives 0644, where mkstemp alone would leave 0600.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp = Directory(path) + "/." + BaseName(path) + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return std::strerror(errno);
  temp = name.data();

  bool ok = fchmod(fd, CreationMode()) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  // Saved now because close may change errno.
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return std::strerror(error);
  }
  return {};
}

}  // namespace owwrite::tool
