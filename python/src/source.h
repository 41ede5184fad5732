// The bytes of one document as owreader.open() was given them: a file, read
// with pread() and never held in memory, or a buffer (bytes, bytearray,
// memoryview, mmap) held through the buffer protocol, so that its exporter
// can be neither resized nor closed while the document lives. Decodes on
// any number of threads read one Source at once, each through a reader of
// its own.
#ifndef OWREADER_SOURCE_H
#define OWREADER_SOURCE_H

#include <Python.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "owhost/io_objects.h"
#include "pread_io.h"

namespace owreader {

class Source;

// One decode's HostIo over a source.
class SourceReader {
 public:
  explicit SourceReader(const Source& source);
  HostIo* io() { return file_ ? file_->io() : memory_->io(); }

 private:
  std::optional<PreadIo> file_;
  std::optional<owhost::MemoryIo> memory_;
};

class Source {
 public:
  // Opens the file at `path` (bytes in the file system's encoding); errors
  // are OSError naming `shown`, as Python's open() raises them, and a
  // directory is IsADirectoryError. Anything but a regular file with a size
  // (a FIFO, a terminal, a file of /proc) is read whole at once. Called
  // with the GIL held.
  static std::shared_ptr<Source> OpenPath(const char* path, PyObject* shown);
  // A regular file's descriptor, which the source takes over, with the
  // document starting at file offset `start`.
  static std::shared_ptr<Source> FromDescriptor(int fd, int64_t start);
  // Any object with the buffer protocol; called with the GIL held.
  static std::shared_ptr<Source> FromBuffer(PyObject* buffer);
  ~Source();
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  uint64_t size() const { return size_; }
  // The first bytes, up to the detection prefix, read when the source opened.
  std::span<const uint8_t> prefix() const { return prefix_; }
  // The file's device and inode, for a regular file.
  const std::optional<std::pair<dev_t, ino_t>>& identity() const { return identity_; }

 private:
  friend class SourceReader;
  Source() = default;
  void ReadPrefix();

  int fd_ = -1;  // a regular file, or -1 for memory
  int64_t start_ = 0;
  uint64_t size_ = 0;
  const uint8_t* data_ = nullptr;  // memory: the buffer's or owned_'s bytes
  std::optional<Py_buffer> view_;
  std::vector<uint8_t> owned_;
  std::vector<uint8_t> prefix_;
  std::optional<std::pair<dev_t, ino_t>> identity_;
};

}  // namespace owreader

#endif  // OWREADER_SOURCE_H
