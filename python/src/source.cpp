/*
 * Opens a document's bytes from a path, a descriptor or a Python buffer and gives each decode a
 * reader over them. OpenPath hands a regular file with a size to FromDescriptor and drains other
 * input into owned_. Each way of opening sets where the bytes are and how many there are before it
 * calls ReadPrefix, which copies the start for detection. The destructor gives back the descriptor
 * or the buffer view.
 */
#include "source.h"

#include <fcntl.h>
#include <pybind11/pybind11.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "owformat/detection.h"
#include "python_errors.h"

namespace py = pybind11;

namespace owreader {
namespace {

// Reads what is left of a stream (a FIFO, a terminal); false with errno set
// on an error.
bool ReadToEnd(int fd, std::vector<uint8_t>& bytes) {
  constexpr size_t kChunk = size_t{64} << 10;
  for (;;) {
    const size_t used = bytes.size();
    // Grows by a whole chunk, reads into the new tail, then trims to what arrived: a first read of
    // 100 bytes leaves 100 elements, not 65,536.
    bytes.resize(used + kChunk);
    const ssize_t n = ::read(fd, bytes.data() + used, kChunk);
    if (n < 0 && errno == EINTR) {
      bytes.resize(used);
      continue;
    }
    bytes.resize(used + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    // Zero is the end of the stream and counts as success; a negative result leaves errno for the
    // caller.
    if (n <= 0) return n == 0;
  }
}

}  // namespace

SourceReader::SourceReader(const Source& source) {
  if (source.fd_ >= 0) {
    file_.emplace(source.fd_, source.start_);
  } else {
    memory_.emplace(source.data_, source.size_);
  }
}

std::shared_ptr<Source> Source::OpenPath(const char* path, PyObject* shown) {
  int fd = -1;
  int error = 0;
  struct stat info {};
  {
    // Opening a FIFO waits for its writer.
    py::gil_scoped_release unlocked;
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    error = fd < 0 ? errno : ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
  }
  if (error != 0) {
    // A directory opens for reading without an error, so a descriptor can exist here even on
    // failure.
    if (fd >= 0) ::close(fd);
    ThrowOsError(error, shown);
  }
  // A file that reports no size (as files of /proc do) is read like a pipe.
  if (S_ISREG(info.st_mode) && info.st_size > 0) return FromDescriptor(fd, 0);

  std::shared_ptr<Source> source(new Source());
  if (S_ISREG(info.st_mode)) source->identity_ = std::pair(info.st_dev, info.st_ino);
  bool read = false;
  {
    py::gil_scoped_release unlocked;
    read = ReadToEnd(fd, source->owned_);
    // Saved before close(), which may overwrite errno.
    error = errno;
    ::close(fd);
  }
  if (!read) ThrowOsError(error, shown);
  // Taken only now that owned_ has stopped growing, since growth can move its storage.
  source->data_ = source->owned_.data();
  source->size_ = source->owned_.size();
  source->ReadPrefix();
  return source;
}

std::shared_ptr<Source> Source::FromDescriptor(int fd, int64_t start) {
  std::shared_ptr<Source> source(new Source());
  // Set before the checks, so that a throw below closes the descriptor through the destructor.
  source->fd_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) ThrowOsError(errno, nullptr);
  if (!S_ISREG(info.st_mode)) throw py::value_error("not a regular file");
  source->start_ = start;
  // A start beyond the end gives an empty document: 1000 bytes with start 1200 give max(-200, 0) =
  // 0.
  source->size_ = static_cast<uint64_t>(std::max<int64_t>(info.st_size - start, 0));
  source->identity_ = std::pair(info.st_dev, info.st_ino);
  source->ReadPrefix();
  return source;
}

std::shared_ptr<Source> Source::FromBuffer(PyObject* buffer) {
  std::shared_ptr<Source> source(new Source());
  Py_buffer view;
  if (PyObject_GetBuffer(buffer, &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
  // Stored only after the buffer was obtained, so the destructor releases nothing it does not
  // hold.
  source->view_ = view;
  source->data_ = static_cast<const uint8_t*>(view.buf);
  source->size_ = static_cast<uint64_t>(view.len);
  source->ReadPrefix();
  return source;
}

Source::~Source() {
  if (fd_ >= 0) ::close(fd_);
  if (view_) {
    // The last reference may go on a thread without the GIL, which PyBuffer_Release needs.
    py::gil_scoped_acquire locked;
    PyBuffer_Release(&*view_);
  }
}

// A short read leaves a shorter prefix: the detection then judges what the
// file holds now.
void Source::ReadPrefix() {
  const size_t wanted =
      static_cast<size_t>(std::min<uint64_t>(size_, owformat::kDetectionPrefix));
  prefix_.resize(wanted);
  if (fd_ < 0) {
    if (wanted > 0) std::memcpy(prefix_.data(), data_, wanted);
    return;
  }
  size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::pread(fd_, prefix_.data() + got, wanted - got,
                              start_ + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  prefix_.resize(got);
}

}  // namespace owreader
