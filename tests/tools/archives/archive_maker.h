// Archives made by the tests with libarchive's writer: any format and
// compression owconvert reads, and members no honest archiver would write
// (paths with "..", absolute paths, links, devices).
#ifndef TESTS_TOOLS_ARCHIVES_ARCHIVE_MAKER_H
#define TESTS_TOOLS_ARCHIVES_ARCHIVE_MAKER_H

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace owtest {

struct Member {
  enum class Kind { kFile, kDirectory, kSymbolicLink, kHardLink, kDevice };
  Member(std::string name_, std::string data_, Kind kind_ = Kind::kFile,
         std::string link_ = {})
      : name(std::move(name_)),
        data(std::move(data_)),
        kind(kind_),
        link(std::move(link_)) {}

  std::string name;
  std::string data;
  Kind kind = Kind::kFile;
  std::string link;  // the target of a link
};

// Writes `members` as an archive of `format` ("zip", "pax", "7zip",
// "cpio", "iso9660", as libarchive names them) compressed with `filter`
// ("none", "gzip", "bzip2", "xz", "zstd"), with libarchive's writer
// `options` ("zip:compression=store"). Zip members are deflated unless
// the options say otherwise.
inline void WriteArchive(const std::filesystem::path& path, const std::string& format,
                         const std::string& filter, const std::vector<Member>& members,
                         const std::string& options = {}) {
  archive* out = archive_write_new();
  ASSERT_EQ(archive_write_set_format_by_name(out, format.c_str()), ARCHIVE_OK) << format;
  if (filter != "none") {
    ASSERT_EQ(archive_write_add_filter_by_name(out, filter.c_str()), ARCHIVE_OK)
        << filter;
  }
  if (!options.empty()) {
    ASSERT_EQ(archive_write_set_options(out, options.c_str()), ARCHIVE_OK)
        << archive_error_string(out);
  }
  ASSERT_EQ(archive_write_open_filename(out, path.c_str()), ARCHIVE_OK)
      << archive_error_string(out);
  for (const Member& member : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.name.c_str());
    archive_entry_set_mtime(entry, 1700000000, 0);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, 0);
    switch (member.kind) {
      case Member::Kind::kFile:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.data.size()));
        break;
      case Member::Kind::kDirectory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case Member::Kind::kSymbolicLink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, member.link.c_str());
        break;
      case Member::Kind::kHardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, member.link.c_str());
        break;
      case Member::Kind::kDevice:
        archive_entry_set_filetype(entry, AE_IFCHR);
        archive_entry_set_rdev(entry, 0x0103);
        break;
    }
    ASSERT_GE(archive_write_header(out, entry), ARCHIVE_WARN)
        << archive_error_string(out);
    if (member.kind == Member::Kind::kFile && !member.data.empty()) {
      ASSERT_EQ(archive_write_data(out, member.data.data(), member.data.size()),
                static_cast<la_ssize_t>(member.data.size()))
          << archive_error_string(out);
    }
    archive_entry_free(entry);
  }
  ASSERT_EQ(archive_write_close(out), ARCHIVE_OK) << archive_error_string(out);
  archive_write_free(out);
}

}  // namespace owtest

#endif  // TESTS_TOOLS_ARCHIVES_ARCHIVE_MAKER_H
