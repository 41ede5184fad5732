#include "archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

#include "decompressed_stream.h"
#include "gzip_stream.h"
#include "inflating_thread.h"
#include "manifest.h"

namespace owconvert {
namespace {

// Reads grow from the smallest block after a seek (where mostly a header
// is wanted: readers passing over others' members) to the largest.
constexpr std::size_t kFirstReadBlock = 4 * 1024;
constexpr std::size_t kReadBlock = 128 * 1024;
// What follows the end of an archive in a gzip or zstd file is
// decompressed up to
// about this much: a tar's padding is at most 10 KiB.
constexpr uint64_t kRestChecked = uint64_t{1} << 20;

archive* NewReader() {
  archive* handle = archive_read_new();
  if (handle == nullptr) return nullptr;
  archive_read_support_filter_all(handle);
  archive_read_support_format_zip(handle);
  archive_read_support_format_tar(handle);
  archive_read_support_format_7zip(handle);
  archive_read_support_format_cpio(handle);
  archive_read_support_format_iso9660(handle);
  return handle;
}

// libarchive's message, to follow a colon: its first word in lower case
// unless it is an acronym ("ZIP bad CRC"), and no line end.
std::string ErrorText(archive* handle) {
  const char* text = archive_error_string(handle);
  std::string error = text != nullptr ? text : "unknown error";
  while (!error.empty() && std::isspace(static_cast<unsigned char>(error.back())))
    error.pop_back();
  if (error.empty()) return "unknown error";
  if (error.size() < 2 || !std::isupper(static_cast<unsigned char>(error[1])))
    error[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(error[0])));
  return error;
}

ArchiveEntry::Type TypeOf(archive_entry* entry) {
  if (archive_entry_hardlink(entry) != nullptr) return ArchiveEntry::Type::kHardLink;
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return ArchiveEntry::Type::kFile;
    case AE_IFDIR:
      return ArchiveEntry::Type::kDirectory;
    case AE_IFLNK:
      return ArchiveEntry::Type::kSymbolicLink;
    default:
      return ArchiveEntry::Type::kSpecial;
  }
}

// Names are taken as the bytes the archive holds; in the C locale
// libarchive gives those, and the UTF-8 form only where that fails.
std::string NameOf(const char* raw, const char* utf8) {
  if (raw != nullptr) return raw;
  return utf8 != nullptr ? utf8 : "";
}

}  // namespace

// A file read with pread at an offset of its own.
struct ArchiveReader::FileSource {
  int fd;
  int64_t size;
  int64_t offset = 0;
  std::size_t next_read = kFirstReadBlock;
  std::vector<uint8_t> block = std::vector<uint8_t>(kReadBlock);

  static la_ssize_t Read(archive*, void* self, const void** buffer) {
    auto& source = *static_cast<FileSource*>(self);
    const std::size_t want = source.next_read;
    source.next_read = std::min(2 * want, kReadBlock);
    for (;;) {
      const ssize_t count = pread(source.fd, source.block.data(), want, source.offset);
      if (count < 0 && errno == EINTR) continue;
      if (count > 0) source.offset += count;
      *buffer = source.block.data();
      return count;
    }
  }
  static la_int64_t Skip(archive*, void* self, la_int64_t request) {
    auto& source = *static_cast<FileSource*>(self);
    const la_int64_t step =
        std::clamp<la_int64_t>(request, 0, source.size - source.offset);
    source.offset += step;
    return step;
  }
  static la_int64_t Seek(archive*, void* self, la_int64_t offset, int whence) {
    auto& source = *static_cast<FileSource*>(self);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? source.offset
                                              : source.size;
    if (base + offset < 0) return ARCHIVE_FATAL;
    source.offset = base + offset;
    source.next_read = kFirstReadBlock;
    return source.offset;
  }
};

// A gzip or zstd file decompressed a few blocks ahead by a thread of its own.
struct ArchiveReader::StreamSource {
  explicit StreamSource(std::unique_ptr<DecompressedStream> stream)
      : inflating(std::move(stream)) {}

  InflatingThread inflating;

  static la_ssize_t Read(archive* handle, void* self, const void** buffer) {
    auto& source = *static_cast<StreamSource*>(self);
    std::span<const uint8_t> block;
    std::string error;
    if (!source.inflating.Next(block, error)) {
      archive_set_error(handle, EIO, "%s", error.c_str());
      return ARCHIVE_FATAL;
    }
    *buffer = block.data();
    return static_cast<la_ssize_t>(block.size());
  }

  // Decompresses what follows the archive's end, up to a bound past which the
  // stream is left unread: false with `error` set when it is damaged.
  bool ReadsToItsEnd(std::string& error) {
    uint64_t inflated = 0;
    std::span<const uint8_t> block;
    while (inflated <= kRestChecked) {
      if (!inflating.Next(block, error)) return false;
      if (block.empty()) return true;
      inflated += block.size();
    }
    return true;
  }
};

bool IsArchive(std::span<const uint8_t> prefix, const ArchiveBytes& whole) {
  archive* handle = NewReader();
  if (handle == nullptr) return false;
  const bool taken =
      archive_read_open_memory(handle, prefix.data(), prefix.size()) == ARCHIVE_OK;
  archive_read_free(handle);
  if (taken) return true;
  // A compressed stream may give libarchive nothing to judge from the
  // prefix: bzip2 decodes blocks of up to 900 kB whole, zstd blocks of up
  // to 128 KiB. The whole file is then tried, and libarchive reads as much
  // as it needs. Deflate gives its first bytes at once: a gzip file's
  // prefix says all.
  if (whole.size <= prefix.size() || IsGzip(prefix)) return false;
  std::string error;
  return ArchiveReader::Open(whole, error) != nullptr;
}

ArchiveReader::ArchiveReader(archive* handle) : archive_(handle) {}

ArchiveReader::~ArchiveReader() {
  if (archive_ != nullptr) archive_read_free(archive_);
}

std::unique_ptr<ArchiveReader> ArchiveReader::New(std::string& error) {
  std::unique_ptr<ArchiveReader> reader(new ArchiveReader(NewReader()));
  if (reader->archive_ != nullptr) return reader;
  error = "out of memory";
  return nullptr;
}

bool ArchiveReader::Start(ArchiveReader& reader, int result, std::string& error) {
  if (result == ARCHIVE_OK) return true;
  error = ErrorText(reader.archive_);
  return false;
}

std::unique_ptr<ArchiveReader> ArchiveReader::Open(const ArchiveBytes& bytes,
                                                   std::string& error) {
  std::unique_ptr<ArchiveReader> reader = New(error);
  if (!reader) return nullptr;
  archive* handle = reader->archive_;
  if (std::unique_ptr<DecompressedStream> stream = OpenDecompressedStream(bytes)) {
    reader->stream_ = std::make_unique<StreamSource>(std::move(stream));
    archive_read_set_callback_data(handle, reader->stream_.get());
    archive_read_set_read_callback(handle, &StreamSource::Read);
  } else if (bytes.fd >= 0) {
    reader->file_ = std::make_unique<FileSource>();
    reader->file_->fd = bytes.fd;
    reader->file_->size = static_cast<int64_t>(bytes.size);
    archive_read_set_callback_data(handle, reader->file_.get());
    archive_read_set_read_callback(handle, &FileSource::Read);
    archive_read_set_skip_callback(handle, &FileSource::Skip);
    archive_read_set_seek_callback(handle, &FileSource::Seek);
  }
  const int result =
      reader->stream_ || reader->file_
          ? archive_read_open1(handle)
          : archive_read_open_memory(handle, bytes.memory.data(), bytes.memory.size());
  if (!Start(*reader, result, error)) return nullptr;
  return reader;
}

ArchiveReader::Step ArchiveReader::Next(ArchiveEntry& entry, std::string& error) {
  archive_entry* header = nullptr;
  const int result = archive_read_next_header(archive_, &header);
  if (result == ARCHIVE_EOF) {
    if (stream_ && !stream_->ReadsToItsEnd(error)) return Step::kError;
    return Step::kEnd;
  }
  if (result < ARCHIVE_WARN) {
    error = ErrorText(archive_);
    return Step::kError;
  }
  entry = {};
  entry.name =
      NameOf(archive_entry_pathname(header), archive_entry_pathname_utf8(header));
  entry.type = TypeOf(header);
  if (entry.type == ArchiveEntry::Type::kHardLink) {
    entry.link_target = NameOf(archive_entry_hardlink(header), nullptr);
  } else if (entry.type == ArchiveEntry::Type::kSymbolicLink) {
    entry.link_target =
        NameOf(archive_entry_symlink(header), archive_entry_symlink_utf8(header));
  }
  entry.size_known = archive_entry_size_is_set(header) != 0;
  entry.size =
      entry.size_known
          ? static_cast<uint64_t>(std::max<la_int64_t>(archive_entry_size(header), 0))
          : 0;
  if (archive_entry_mtime_is_set(header) != 0) {
    entry.mtime =
        FormatTime(archive_entry_mtime(header), archive_entry_mtime_nsec(header));
  }
  return Step::kEntry;
}

bool ArchiveReader::ReadData(std::vector<uint8_t>& data, uint64_t size_hint,
                             uint64_t limit, bool& more, std::string& error) {
  more = false;
  // One byte past the expected size tells whether the member goes on.
  std::size_t filled = 0;
  data.resize(static_cast<std::size_t>(std::min(size_hint, limit) + 1));
  for (;;) {
    if (filled == data.size()) {
      if (data.size() > limit) {
        data.resize(static_cast<std::size_t>(limit));
        more = true;
        return true;
      }
      data.resize(
          static_cast<std::size_t>(std::min<uint64_t>(2 * data.size(), limit + 1)));
    }
    const la_ssize_t count =
        archive_read_data(archive_, data.data() + filled, data.size() - filled);
    if (count < 0) {
      data.resize(filled);
      error = ErrorText(archive_);
      return false;
    }
    if (count == 0) {
      data.resize(filled);
      return true;
    }
    filled += static_cast<std::size_t>(count);
  }
}

bool ArchiveReader::IsPlainZip() const {
  return !stream_ && archive_filter_count(archive_) == 1 &&
         (archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
}

}  // namespace owconvert
