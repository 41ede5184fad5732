// The central directory of a zip file, read to find each member's data:
// where its compressed bytes lie, how they are compressed, their sizes and
// CRC-32. libarchive reads every zip; this only lets a stored or deflated
// member's bytes be read straight from the file by any thread (see
// zip_member_data.h). Everything is checked against the file's size, and a
// directory that does not add up is no directory: its members are then
// read through libarchive.
#ifndef OWCONVERT_ZIP_DIRECTORY_H
#define OWCONVERT_ZIP_DIRECTORY_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive_bytes.h"

namespace owconvert {

struct ZipMember {
  std::string name;  // the bytes the directory holds
  uint64_t local_header = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;
  uint32_t crc32 = 0;
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint16_t flags = 0;   // the general purpose bits
};

class ZipDirectory {
 public:
  // The directory of the zip file in `bytes`; none when the bytes end in no
  // end-of-central-directory record that leads to a whole directory, or it
  // lists more than `max_members` members.
  static std::optional<ZipDirectory> Read(const ArchiveBytes& bytes,
                                          uint64_t max_members);

  // The member of that name; null when there is none, or more than one.
  const ZipMember* Find(std::string_view name) const;
  const std::vector<ZipMember>& members() const { return members_; }

  // Where the member's compressed bytes start, from its local header,
  // which must name it as the directory does; none when it does not, or
  // when its data would run past the end of the file.
  static std::optional<uint64_t> DataOffset(const ArchiveBytes& bytes,
                                            const ZipMember& member,
                                            std::vector<uint8_t>& scratch);

 private:
  std::vector<ZipMember> members_;
  std::vector<std::size_t> by_name_;  // indices into members_, sorted by name
};

}  // namespace owconvert

#endif  // OWCONVERT_ZIP_DIRECTORY_H
