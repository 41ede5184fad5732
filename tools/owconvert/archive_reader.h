// Archives read through libarchive as streams, never unpacked to disk: zip,
// tar (plain, gzip, bzip2, xz, zstd and the other filters libarchive
// knows), 7z, cpio and ISO 9660. A member's data is read into memory, where
// the filter module can move back and forth in it. A gzip file is inflated
// by ISA-L, a zstd file by libzstd, on a thread of their own
// (inflating_thread.h), faster than libarchive's filters on the walking
// thread, and libarchive reads the archive inside; every other
// compression is libarchive's.
#ifndef OWCONVERT_ARCHIVE_READER_H
#define OWCONVERT_ARCHIVE_READER_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "archive_bytes.h"

struct archive;

namespace owconvert {

struct ArchiveEntry {
  enum class Type { kFile, kDirectory, kSymbolicLink, kHardLink, kSpecial };
  std::string name;  // the path as the archive holds it
  Type type = Type::kFile;
  std::string link_target;  // for the links
  uint64_t size = 0;        // as the header gives it, when size_known
  bool size_known = false;
  std::string mtime;  // as the manifest writes it; empty if the header has none
};

// Whether libarchive takes the bytes for an archive of one of the formats
// above: the file's `prefix` (its first bytes, or all of a short one), or,
// for compressed data whose prefix gives no judgement, all of `whole`.
bool IsArchive(std::span<const uint8_t> prefix, const ArchiveBytes& whole);

class ArchiveReader {
 public:
  // Reads the bytes (a file with pread, so that several readers may share
  // its descriptor, or a buffer), whose file or buffer outlives the reader.
  // Null with `error` set when they are no archive that libarchive reads.
  static std::unique_ptr<ArchiveReader> Open(const ArchiveBytes& bytes,
                                             std::string& error);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  enum class Step { kEntry, kEnd, kError };
  // The next member's header; for kError, `error` says why. At the end of
  // an archive in a gzip or zstd file, the rest of the stream (a
  // tar's padding) is decompressed too, up to a bound, so that a trailer that lies
  // is an error.
  Step Next(ArchiveEntry& entry, std::string& error);

  // Reads the current member's data into `data` (replacing what it held;
  // its capacity is reused), at most `limit` bytes, expecting `size_hint`;
  // `more` tells whether data lies beyond the limit. False with `error` set
  // when the data cannot be read.
  bool ReadData(std::vector<uint8_t>& data, uint64_t size_hint, uint64_t limit,
                bool& more, std::string& error);

  // Whether the archive is a zip file as stored, with no compression
  // around it: its central directory then says where each member lies.
  bool IsPlainZip() const;

 private:
  struct FileSource;
  struct StreamSource;
  explicit ArchiveReader(archive* handle);
  static std::unique_ptr<ArchiveReader> New(std::string& error);
  static bool Start(ArchiveReader& reader, int result, std::string& error);

  archive* archive_;
  std::unique_ptr<FileSource> file_;
  std::unique_ptr<StreamSource> stream_;
};

}  // namespace owconvert

#endif  // OWCONVERT_ARCHIVE_READER_H
