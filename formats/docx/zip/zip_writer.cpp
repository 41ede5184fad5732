/*
 * Lays out the archive's records around the deflate stream that the deflater hands back through
 * WriteCompressed. Add holds a member's compressed bytes in memory until its sizes are known,
 * while Begin and End let them flow straight to the output. Both leave an entry in members_, from
 * which Finish builds the central directory. Everything passes through Write, whose running
 * offset_ supplies the positions recorded. Begin and End must pair up with no Add between them,
 * and Finish comes last.
 */
#include "zip_writer.h"

#include <stdexcept>

namespace owrender::zip {
namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kDataDescriptor = 0x08074b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr uint16_t kVersion = 20;          // 2.0: deflate, data descriptors
constexpr uint16_t kSizesFollow = 0x0008;  // general purpose flag bit 3
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kDosTime = 0;             // 00:00:00
// Year since 1980 from bit 9, month from bit 5, day in the low bits: 0, 1 and 1 give 33.
constexpr uint16_t kDosDate = (1 << 5) | 1;  // 1980-01-01

// Little-endian fields, appended to a record.
void Put16(std::string& record, uint64_t value) {
  record += static_cast<char>(value & 0xFF);
  record += static_cast<char>((value >> 8) & 0xFF);
}
// Low half first, so 0x04034b50 is stored as the bytes 50 4B 03 04.
void Put32(std::string& record, uint64_t value) {
  Put16(record, value & 0xFFFF);
  Put16(record, (value >> 16) & 0xFFFF);
}

std::string Record(uint32_t signature) {
  std::string record;
  Put32(record, signature);
  return record;
}

}  // namespace

ZipWriter::ZipWriter(std::ostream& out, unsigned threads, ChunkDeflater::JobFactory jobs,
                     uint64_t max_size)
    : out_(out), max_size_(max_size), deflater_(*this, threads, std::move(jobs)) {}

void ZipWriter::Add(std::string_view name, std::string_view bytes) {
  compressed_.clear();
  capture_ = &compressed_;
  deflater_.Begin();
  deflater_.Append(bytes);
  // End hands over every compressed byte before it returns, so the capture is complete and can be
  // switched off.
  const StreamTotals totals = deflater_.End();
  capture_ = nullptr;
  Member& member = members_.emplace_back();
  member.name = name;
  member.offset = offset_;
  Settle(member, totals);
  WriteLocalHeader(member);
  Write(compressed_);
}

ChunkDeflater& ZipWriter::Begin(std::string_view name) {
  Member& member = members_.emplace_back();
  member.name = name;
  member.descriptor = true;
  member.offset = offset_;
  // Goes out before any data, with CRC and sizes still zero; the flag announces the descriptor.
  WriteLocalHeader(member);
  deflater_.Begin();
  return deflater_;
}

void ZipWriter::End() {
  // The member Begin added, still the newest.
  Member& member = members_.back();
  Settle(member, deflater_.End());
  std::string descriptor = Record(kDataDescriptor);
  Put32(descriptor, member.crc);
  Put32(descriptor, member.compressed);
  Put32(descriptor, member.size);
  Write(descriptor);
}

void ZipWriter::Finish() {
  // Taken before the first entry moves offset_ on.
  const uint64_t directory_offset = offset_;
  for (const Member& member : members_) {
    std::string header = Record(kCentralHeader);
    Put16(header, kVersion);  // made by: MS-DOS, 2.0
    Put16(header, kVersion);
    PutEntryFields(header, member);
    Put16(header, 0);  // extra field
    Put16(header, 0);  // comment
    Put16(header, 0);  // disk
    Put16(header, 0);  // internal attributes
    Put32(header, 0);  // external attributes
    Put32(header, member.offset);
    header += member.name;
    Write(header);
  }
  std::string end = Record(kEndOfCentralDirectory);
  Put16(end, 0);  // this disk
  Put16(end, 0);  // the directory's disk
  Put16(end, members_.size());
  Put16(end, members_.size());
  Put32(end, offset_ - directory_offset);
  Put32(end, directory_offset);
  Put16(end, 0);  // comment
  Write(end);
  // Catches what Settle cannot see: the last member's data or the directory itself crossing the
  // limit.
  if (error_.empty() && offset_ > max_size_) error_ = "the package";
  if (!error_.empty()) {
    throw std::runtime_error(error_ +
                             " would be larger than 4 GiB, the most a ZIP file without "
                             "ZIP64 holds");
  }
}

// The fields a member's local header and its central directory entry share,
// from the flags to the name's length.
void ZipWriter::PutEntryFields(std::string& header, const Member& member) {
  Put16(header, member.descriptor ? kSizesFollow : 0);
  Put16(header, kDeflated);
  Put16(header, kDosTime);
  Put16(header, kDosDate);
  Put32(header, member.crc);
  Put32(header, member.compressed);
  Put32(header, member.size);
  Put16(header, member.name.size());
}

void ZipWriter::WriteLocalHeader(const Member& member) {
  std::string header = Record(kLocalHeader);
  Put16(header, kVersion);
  PutEntryFields(header, member);
  Put16(header, 0);  // extra field
  header += member.name;
  Write(header);
}

void ZipWriter::Settle(Member& member, const StreamTotals& totals) {
  member.crc = totals.crc;
  member.compressed = totals.compressed;
  member.size = totals.size;
  // Only the first member past a limit is kept, for Finish to name.
  if (error_.empty() && (totals.size > max_size_ || totals.compressed > max_size_ ||
                         member.offset > max_size_)) {
    error_ = member.name;
  }
}

// Runs on the writer's thread, as the workers never call the sink, so capture_ needs no lock.
void ZipWriter::WriteCompressed(std::string_view bytes) {
  if (capture_ != nullptr) {
    capture_->append(bytes);
    return;
  }
  Write(bytes);
}

void ZipWriter::Write(std::string_view bytes) {
  // The write that crosses the limit still goes out whole. With a limit of 100, 20 bytes at offset
  // 90 are written and later ones dropped, while offset_ keeps counting so that Finish notices.
  if (offset_ <= max_size_)
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  offset_ += bytes.size();
}

}  // namespace owrender::zip
