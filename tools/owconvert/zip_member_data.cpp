/*
 * Turns a member's directory entry into its verified bytes: the data offset is looked up, the
 * stored or compressed bytes are read, then copied or inflated, and the CRC-32 is compared last.
 * The offset lookup and the read of deflated bytes use the same per-thread buffer one after the
 * other, so threads share neither decompressor nor scratch memory. A failure at any step gives
 * false, and `data` may then hold partial or wrong bytes.
 */
#include "zip_member_data.h"

#include <libdeflate.h>

#include <limits>
#include <memory>
#include <optional>
#include <span>

namespace owconvert {
namespace {

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kEncrypted = 1 << 0;
constexpr uint16_t kStronglyEncrypted = 1 << 6;

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

// Each thread's decompressor and buffer for compressed bytes, kept from
// member to member.
struct ThreadState {
  // Null when the allocation fails; Inflate checks for that, so such a thread still reads stored
  // members but no deflated ones.
  std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor{
      libdeflate_alloc_decompressor()};
  std::vector<uint8_t> compressed;
};

ThreadState& State() {
  thread_local ThreadState state;
  return state;
}

bool Inflate(libdeflate_decompressor* decompressor, std::span<const uint8_t> compressed,
             std::vector<uint8_t>& data) {
  std::size_t used = 0;
  std::size_t made = 0;
  // Given both counts, libdeflate also succeeds on a stream that ends early, so 100 bytes inflated
  // for a member of 120 must be refused here.
  return decompressor != nullptr &&
         libdeflate_deflate_decompress_ex(decompressor, compressed.data(),
                                          compressed.size(), data.data(), data.size(),
                                          &used, &made) == LIBDEFLATE_SUCCESS &&
         used == compressed.size() && made == data.size();
}

}  // namespace

bool ReadsZipMember(const ZipMember& member) {
  return (member.method == kStored || member.method == kDeflated) &&
         (member.flags & (kEncrypted | kStronglyEncrypted)) == 0;
}

bool ReadZipMemberData(const ArchiveBytes& bytes, const ZipMember& member,
                       std::vector<uint8_t>& data) {
  ThreadState& state = State();
  const std::optional<uint64_t> offset =
      ZipDirectory::DataOffset(bytes, member, state.compressed);
  // Where size_t has 32 bits, the cast before the resize would turn a size of 4 GiB into 0.
  if (!offset || !ReadsZipMember(member) ||
      member.size > std::numeric_limits<std::size_t>::max()) {
    return false;
  }
  std::span<const uint8_t> stored;
  if (member.method == kStored) {
    // From a file straight into `data`; from a buffer, copied.
    if (member.compressed_size != member.size ||
        !bytes.Read(*offset, member.size, data, stored)) {
      return false;
    }
    if (stored.data() != data.data()) data.assign(stored.begin(), stored.end());
  } else {
    if (!bytes.Read(*offset, member.compressed_size, state.compressed, stored))
      return false;
    data.resize(static_cast<std::size_t>(member.size));
    if (!Inflate(state.decompressor.get(), stored, data)) return false;
  }
  return libdeflate_crc32(0, data.data(), data.size()) == member.crc32;
}

}  // namespace owconvert
