/*
 * Finds and parses a zip's central directory, then locates members' data from it. Read has
 * FindDirectory search the file's tail for an end record, going through Zip64Extent when the plain
 * fields are too small, then parses the entries and builds an index sorted by name. Find relies on
 * that index, and DataOffset checks a member against its local header. Lengths and offsets come
 * from the file, so they are compared with what remains before they are used.
 */
#include "zip_directory.h"

#include <algorithm>
#include <span>

namespace owconvert {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
// The sizes are those of the records' fixed parts; names, extra fields and comments come on top.
constexpr uint64_t kEndSize = 22;
constexpr uint64_t kZip64LocatorSize = 20;
constexpr uint64_t kZip64EndSize = 56;
constexpr uint64_t kCentralSize = 46;
constexpr uint64_t kLocalSize = 30;
constexpr uint64_t kLongestComment = 0xFFFF;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint32_t kInZip64 = 0xFFFFFFFF;  // a 32-bit field whose value is in zip64's

// These readers check no bounds: the caller must know that the 2, 4 or 8 bytes from `at` are
// there.
uint16_t Le16(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
uint32_t Le32(std::span<const uint8_t> bytes, std::size_t at) {
  return Le16(bytes, at) | static_cast<uint32_t>(Le16(bytes, at + 2)) << 16;
}
uint64_t Le64(std::span<const uint8_t> bytes, std::size_t at) {
  return Le32(bytes, at) | static_cast<uint64_t>(Le32(bytes, at + 4)) << 32;
}

struct Extent {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t count = 0;
};

// The directory as the zip64 end record at the locator before `end_at`
// gives it.
std::optional<Extent> Zip64Extent(const ArchiveBytes& bytes, uint64_t end_at) {
  std::vector<uint8_t> scratch;
  std::span<const uint8_t> locator;
  if (end_at < kZip64LocatorSize ||
      !bytes.Read(end_at - kZip64LocatorSize, kZip64LocatorSize, scratch, locator) ||
      Le32(locator, 0) != kZip64LocatorSignature) {
    return std::nullopt;
  }
  // Copied out before the next Read, which is given the same scratch buffer that `locator` may
  // point into.
  const uint64_t record_at = Le64(locator, 8);
  std::span<const uint8_t> record;
  // Non-zero disk numbers, or a count for this disk that differs from the total, mean a zip split
  // over volumes, which is refused.
  if (record_at > end_at || !bytes.Read(record_at, kZip64EndSize, scratch, record) ||
      Le32(record, 0) != kZip64EndSignature || Le32(record, 16) != 0 ||
      Le32(record, 20) != 0 || Le64(record, 24) != Le64(record, 32)) {
    return std::nullopt;
  }
  return Extent{Le64(record, 48), Le64(record, 40), Le64(record, 32)};
}

// The directory the last end record of the file leads to.
std::optional<Extent> FindDirectory(const ArchiveBytes& bytes) {
  // The record can be followed by a comment of up to 65535 bytes, so the last 22 + 65535 = 65557
  // bytes are enough to search.
  const uint64_t tail_size = std::min(bytes.size, kEndSize + kLongestComment);
  std::vector<uint8_t> scratch;
  std::span<const uint8_t> tail;
  if (tail_size < kEndSize ||
      !bytes.Read(bytes.size - tail_size, tail_size, scratch, tail))
    return std::nullopt;
  // Goes backwards from the last place a whole record fits: in a tail of 100 bytes, from 78 down
  // to 0. A signature that leads nowhere, such as one inside a comment, does not end the search.
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    if (Le32(tail, at) != kEndSignature) continue;
    const uint64_t end_at = bytes.size - tail_size + at;
    std::optional<Extent> extent =
        Extent{Le32(tail, at + 16), Le32(tail, at + 12), Le16(tail, at + 10)};
    // A field at its largest value says that the real one is in the zip64 record.
    if (extent->count == 0xFFFF || extent->size == kInZip64 ||
        extent->offset == kInZip64) {
      extent = Zip64Extent(bytes, end_at);
    } else if (Le16(tail, at + 4) != 0 || Le16(tail, at + 6) != 0 ||
               Le16(tail, at + 8) != extent->count) {
      extent.reset();  // a set of volumes
    }
    // The directory must lie wholly before its end record. The offset is tested first, so the
    // subtraction cannot wrap.
    if (extent && extent->offset <= end_at && extent->size <= end_at - extent->offset)
      return extent;
  }
  return std::nullopt;
}

// Takes the member's 64-bit sizes and offset from its zip64 field, where
// the 32-bit ones say they are there. False when the field falls short.
bool ReadZip64Extra(std::span<const uint8_t> extra, ZipMember& member) {
  // Noted before the loop below overwrites the values they are taken from.
  const bool size = member.size == kInZip64;
  const bool compressed = member.compressed_size == kInZip64;
  const bool local = member.local_header == kInZip64;
  if (!size && !compressed && !local) return true;
  // `at` never passes the end, since each length is checked before it is added, so the subtraction
  // cannot wrap.
  for (std::size_t at = 0; extra.size() - at >= 4;) {
    const uint16_t id = Le16(extra, at);
    const std::size_t length = Le16(extra, at + 2);
    at += 4;
    if (length > extra.size() - at) return false;
    if (id == kZip64Extra) {
      const std::span<const uint8_t> field = extra.subspan(at, length);
      std::size_t used = 0;
      // The field holds only the values that are wanted, in this fixed order. With `size` known
      // and the other two wanted, bytes 0 to 7 are the compressed size and 8 to 15 the local
      // header's offset.
      for (auto [wanted, value] :
           {std::pair{size, &member.size}, std::pair{compressed, &member.compressed_size},
            std::pair{local, &member.local_header}}) {
        if (!wanted) continue;
        if (field.size() - used < 8) return false;
        *value = Le64(field, used);
        used += 8;
      }
      return true;
    }
    at += length;
  }
  return false;
}

// Orders members' indices by their names, and finds a name among them.
struct ByName {
  // Takes an index or a name on either side, because equal_range compares both ways round.
  const std::vector<ZipMember>& members;
  std::string_view Of(std::size_t k) const { return members[k].name; }
  std::string_view Of(std::string_view name) const { return name; }
  bool operator()(const auto& a, const auto& b) const { return Of(a) < Of(b); }
};

}  // namespace

std::optional<ZipDirectory> ZipDirectory::Read(const ArchiveBytes& bytes,
                                               uint64_t max_members) {
  const std::optional<Extent> extent = FindDirectory(bytes);
  // An entry takes at least 46 bytes, so a directory of 460 bytes can list 10 at most. This bounds
  // the reserve below by data that is really there.
  if (!extent || extent->count > max_members ||
      extent->count > extent->size / kCentralSize) {
    return std::nullopt;
  }
  std::vector<uint8_t> scratch;
  std::span<const uint8_t> entries;
  if (!bytes.Read(extent->offset, extent->size, scratch, entries)) return std::nullopt;
  ZipDirectory directory;
  directory.members_.reserve(static_cast<std::size_t>(extent->count));
  std::size_t at = 0;
  for (uint64_t k = 0; k < extent->count; ++k) {
    if (entries.size() - at < kCentralSize || Le32(entries, at) != kCentralSignature)
      return std::nullopt;
    ZipMember& member = directory.members_.emplace_back();
    member.flags = Le16(entries, at + 8);
    member.method = Le16(entries, at + 10);
    member.crc32 = Le32(entries, at + 16);
    // These three may still be the zip64 marker; ReadZip64Extra puts the real values in once the
    // extra field is reached.
    member.compressed_size = Le32(entries, at + 20);
    member.size = Le32(entries, at + 24);
    member.local_header = Le32(entries, at + 42);
    const std::size_t name_length = Le16(entries, at + 28);
    const std::size_t extra_length = Le16(entries, at + 30);
    const std::size_t comment_length = Le16(entries, at + 32);
    at += kCentralSize;
    if (entries.size() - at < name_length + extra_length + comment_length)
      return std::nullopt;
    const std::span<const uint8_t> name = entries.subspan(at, name_length);
    member.name.assign(name.begin(), name.end());
    if (!ReadZip64Extra(entries.subspan(at + name_length, extra_length), member))
      return std::nullopt;
    at += name_length + extra_length + comment_length;
  }
  // Indices are sorted rather than members, so members() keeps the directory's order, and the
  // index stays valid when the object is moved.
  std::vector<std::size_t>& order = directory.by_name_;
  order.resize(directory.members_.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), ByName{directory.members_});
  return directory;
}

const ZipMember* ZipDirectory::Find(std::string_view name) const {
  const auto [first, last] =
      std::equal_range(by_name_.begin(), by_name_.end(), name, ByName{members_});
  // With two members of one name there is no telling which is meant, so neither is returned.
  return last - first == 1 ? &members_[*first] : nullptr;
}

std::optional<uint64_t> ZipDirectory::DataOffset(const ArchiveBytes& bytes,
                                                 const ZipMember& member,
                                                 std::vector<uint8_t>& scratch) {
  std::span<const uint8_t> header;
  if (!bytes.Read(member.local_header, kLocalSize + member.name.size(), scratch,
                  header) ||
      Le32(header, 0) != kLocalSignature || Le16(header, 26) != member.name.size() ||
      !std::equal(member.name.begin(), member.name.end(), header.begin() + kLocalSize)) {
    return std::nullopt;
  }
  // The extra field's length is taken from the local header, as it may differ from the
  // directory's. A header at 1000 with a name of 8 bytes and 20 extra bytes puts the data at 1000
  // + 30 + 8 + 20 = 1058.
  const uint64_t data =
      member.local_header + kLocalSize + member.name.size() + Le16(header, 28);
  if (data > bytes.size || member.compressed_size > bytes.size - data)
    return std::nullopt;
  return data;
}

}  // namespace owconvert
