// gzip members written byte by byte around zlib's raw deflate, with the
// optional header fields gzip and other writers set, so that tests can
// concatenate members and damage any field.
#ifndef TESTS_TOOLS_ARCHIVES_GZIP_MAKER_H
#define TESTS_TOOLS_ARCHIVES_GZIP_MAKER_H

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace owtest {

struct GzipFields {
  std::string name;     // FNAME, when not empty
  std::string comment;  // FCOMMENT, when not empty
  std::string extra;    // FEXTRA's data, when not empty
  bool header_crc = false;
};

inline void AppendLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

inline uint32_t Crc32(std::string_view bytes) {
  return static_cast<uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// One gzip member holding `data`.
inline std::string GzipMember(std::string_view data, const GzipFields& fields = {}) {
  std::string member("\x1f\x8b\x08", 3);
  const int flags = (fields.header_crc ? 0x02 : 0) | (fields.extra.empty() ? 0 : 0x04) |
                    (fields.name.empty() ? 0 : 0x08) |
                    (fields.comment.empty() ? 0 : 0x10);
  member += static_cast<char>(flags);
  AppendLittleEndian(member, 1700000000, 4);
  member += std::string("\x00\x03", 2);  // no extra flags; Unix
  if (!fields.extra.empty()) {
    AppendLittleEndian(member, static_cast<uint32_t>(fields.extra.size()), 2);
    member += fields.extra;
  }
  if (!fields.name.empty()) member += fields.name + '\0';
  if (!fields.comment.empty()) member += fields.comment + '\0';
  if (fields.header_crc) AppendLittleEndian(member, Crc32(member) & 0xffff, 2);

  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string deflated(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
  stream.avail_out = static_cast<uInt>(deflated.size());
  deflate(&stream, Z_FINISH);
  deflated.resize(stream.total_out);
  deflateEnd(&stream);

  member += deflated;
  AppendLittleEndian(member, Crc32(data), 4);
  AppendLittleEndian(member, static_cast<uint32_t>(data.size()), 4);
  return member;
}

}  // namespace owtest

#endif  // TESTS_TOOLS_ARCHIVES_GZIP_MAKER_H
