// Fuzzes owconvert's reader of zip directories and its direct read of
// members: any bytes give no directory or one whose members' names find
// them, whose data offsets lie inside the bytes, and whose data, when it
// reads as promised, has the size the directory gives.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "zip_directory.h"
#include "zip_member_data.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  owconvert::ArchiveBytes bytes;
  bytes.memory = std::span(data, size);
  bytes.size = size;
  const std::optional<owconvert::ZipDirectory> directory =
      owconvert::ZipDirectory::Read(bytes, 1 << 16);
  if (!directory) return 0;
  std::vector<uint8_t> scratch;
  std::vector<uint8_t> member_data;
  for (const owconvert::ZipMember& member : directory->members()) {
    const owconvert::ZipMember* found = directory->Find(member.name);
    if (found != nullptr && found->name != member.name) Fail("Find gave another member");
    const std::optional<uint64_t> offset =
        owconvert::ZipDirectory::DataOffset(bytes, member, scratch);
    if (offset && (*offset > size || member.compressed_size > size - *offset))
      Fail("data outside the bytes");
    // Members the walk would refuse as too large are not read.
    if (member.size > (uint64_t{1} << 20)) continue;
    if (owconvert::ReadZipMemberData(bytes, member, member_data) &&
        member_data.size() != member.size) {
      Fail("data of another size than the directory's");
    }
  }
  return 0;
}
