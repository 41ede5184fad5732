// Zip files changed after they were written, as damage or hostile writers
// leave them: a member's CRC-32 or sizes made to lie, its deflate stream
// broken, or its directory rewritten in zip64's form.
#ifndef TESTS_TOOLS_ARCHIVES_ZIP_SURGERY_H
#define TESTS_TOOLS_ARCHIVES_ZIP_SURGERY_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace owtest {

class ZipSurgery {
 public:
  // The fields of a member's central and local headers, at their offsets
  // in the central one (the local one has them 2 bytes earlier).
  enum Field { kCrc32 = 16, kCompressedSize = 20, kSize = 24 };

  explicit ZipSurgery(std::string zip) : zip_(std::move(zip)) {
    const std::size_t end = zip_.rfind(std::string("PK\5\6", 4));
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) return;
    end_ = end;
    const std::size_t count = Get16(end + 10);
    for (std::size_t at = Get32(end + 16), k = 0; k < count; ++k) {
      const std::size_t name_length = Get16(at + 28);
      entries_.push_back({zip_.substr(at + 46, name_length), at, Get32(at + 42)});
      at += 46 + name_length + Get16(at + 30) + Get16(at + 32);
    }
  }

  const std::string& bytes() const { return zip_; }

  uint32_t Get(const std::string& name, Field field) const {
    return Get32(Find(name).central + field);
  }

  // Sets the field in the central header, and in the local one where it
  // holds the value and not a zero (the value then follows the data).
  void Set(const std::string& name, Field field, uint32_t value) {
    const Entry& entry = Find(name);
    Put32(entry.central + field, value);
    const std::size_t local = entry.local + field - 2;
    if (Get32(local) != 0 && Get32(local) != 0xFFFFFFFF) Put32(local, value);
  }

  // Makes the member's first deflate block one of the reserved type.
  void BreakDeflateStream(const std::string& name) {
    const std::size_t data = DataOffset(Find(name));
    zip_[data] = static_cast<char>((zip_[data] & ~0x06) | 0x06);
  }

  // The same zip with every size and offset of its directory in zip64's
  // extra field, and zip64's end records before the end record.
  std::string WithZip64Directory() const {
    std::string out = zip_.substr(0, Get32(end_ + 16));
    const std::size_t directory = out.size();
    for (const Entry& entry : entries_) {
      const std::size_t name_length = Get16(entry.central + 28);
      const std::size_t extra_length = Get16(entry.central + 30);
      std::string header = zip_.substr(entry.central, 46 + name_length + extra_length);
      std::string zip64 =
          Le(0x0001, 2) + Le(24, 2) + Le(Get32(entry.central + kSize), 8) +
          Le(Get32(entry.central + kCompressedSize), 8) + Le(entry.local, 8);
      header.replace(20, 8, Le(0xFFFFFFFF, 4) + Le(0xFFFFFFFF, 4));
      header.replace(30, 2, Le(extra_length + zip64.size(), 2));
      header.replace(32, 2, Le(0, 2));
      header.replace(42, 4, Le(0xFFFFFFFF, 4));
      out += header + zip64;
    }
    const std::size_t directory_size = out.size() - directory;
    const std::size_t record = out.size();
    out += Le(0x06064b50, 4) + Le(44, 8) + Le(45, 2) + Le(45, 2) + Le(0, 4) + Le(0, 4) +
           Le(entries_.size(), 8) + Le(entries_.size(), 8) + Le(directory_size, 8) +
           Le(directory, 8);
    out += Le(0x07064b50, 4) + Le(0, 4) + Le(record, 8) + Le(1, 4);
    out += Le(0x06054b50, 4) + Le(0, 2) + Le(0, 2) + Le(0xFFFF, 2) + Le(0xFFFF, 2) +
           Le(0xFFFFFFFF, 4) + Le(0xFFFFFFFF, 4) + Le(0, 2);
    return out;
  }

 private:
  struct Entry {
    std::string name;
    std::size_t central;
    std::size_t local;
  };

  const Entry& Find(const std::string& name) const {
    for (const Entry& entry : entries_) {
      if (entry.name == name) return entry;
    }
    ADD_FAILURE() << "no member " << name;
    return entries_.front();
  }
  std::size_t DataOffset(const Entry& entry) const {
    return entry.local + 30 + Get16(entry.local + 26) + Get16(entry.local + 28);
  }
  uint32_t Get16(std::size_t at) const {
    return static_cast<uint8_t>(zip_[at]) | static_cast<uint8_t>(zip_[at + 1]) << 8;
  }
  uint32_t Get32(std::size_t at) const { return Get16(at) | Get16(at + 2) << 16; }
  void Put32(std::size_t at, uint32_t value) { zip_.replace(at, 4, Le(value, 4)); }
  static std::string Le(uint64_t value, std::size_t bytes) {
    std::string out;
    for (std::size_t k = 0; k < bytes; ++k) out += static_cast<char>(value >> (8 * k));
    return out;
  }

  std::string zip_;
  std::size_t end_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace owtest

#endif  // TESTS_TOOLS_ARCHIVES_ZIP_SURGERY_H
