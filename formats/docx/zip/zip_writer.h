// A ZIP archive written front to back onto an output stream, every member
// deflated. A member whose bytes are all at hand carries its sizes in its
// local header; one written as it is made (Begin, then the deflater's
// Append, then End) has them in a data descriptor after its data. The
// central directory closes the archive.
//
// The same members in the same order give the same bytes: every member has
// the one timestamp 1980-01-01 00:00 and no extra fields, and the deflated
// bytes do not depend on the number of threads.
//
// No ZIP64: a member, or an archive, over 4 GiB is an error that Finish()
// reports; nothing more is written once the archive is past the limit.
#ifndef OWRENDER_DOCX_ZIP_ZIP_WRITER_H
#define OWRENDER_DOCX_ZIP_ZIP_WRITER_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chunk_deflater.h"

namespace owrender::zip {

class ZipWriter final : private CompressedSink {
 public:
  static constexpr uint64_t kMaxSize = UINT32_MAX;  // of a member and of the archive

  // `threads` and `jobs` go to the deflater. `max_size` lowers the limit,
  // for tests.
  ZipWriter(std::ostream& out, unsigned threads, ChunkDeflater::JobFactory jobs = {},
            uint64_t max_size = kMaxSize);

  void Add(std::string_view name, std::string_view bytes);
  // Starts a member written as it is made: its bytes go to the deflater
  // returned, until End().
  ChunkDeflater& Begin(std::string_view name);
  void End();
  // Writes the central directory. Throws std::runtime_error when a member
  // or the archive went past the limit.
  void Finish();

 private:
  struct Member {
    std::string name;
    bool descriptor = false;  // its sizes follow its data
    uint32_t crc = 0;
    uint64_t compressed = 0;
    uint64_t size = 0;
    uint64_t offset = 0;  // of its local header
  };

  void WriteCompressed(std::string_view bytes) override;
  void Write(std::string_view bytes);
  static void PutEntryFields(std::string& header, const Member& member);
  void WriteLocalHeader(const Member& member);
  void Settle(Member& member, const StreamTotals& totals);

  std::ostream& out_;
  const uint64_t max_size_;
  ChunkDeflater deflater_;
  std::vector<Member> members_;
  uint64_t offset_ = 0;             // bytes of the archive so far
  std::string* capture_ = nullptr;  // Add: the compressed bytes, kept
  std::string compressed_;          // Add's buffer, reused
  std::string error_;               // the first limit passed
};

}  // namespace owrender::zip

#endif  // OWRENDER_DOCX_ZIP_ZIP_WRITER_H
