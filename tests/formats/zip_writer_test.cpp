// The DOCX package's ZIP writer, read back by libarchive's ZIP reader: the
// members and their bytes whatever way they were written (at hand,
// appended across chunks, made by jobs on worker threads), the same
// archive whatever the number of threads, and a clear error past the size
// limit.
#include "zip_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chunk_deflater.h"

namespace owrender::zip {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

Members ReadBack(const std::string& archive_bytes) {
  Members members;
  archive* in = archive_read_new();
  archive_read_support_format_zip(in);
  EXPECT_EQ(archive_read_open_memory(in, archive_bytes.data(), archive_bytes.size()),
            ARCHIVE_OK);
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(in, &entry)) == ARCHIVE_OK) {
    std::string data;
    char buffer[65536];
    la_ssize_t got;
    while ((got = archive_read_data(in, buffer, sizeof buffer)) > 0)
      data.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(got, 0) << archive_error_string(in);  // a bad CRC fails here
    members.emplace_back(archive_entry_pathname(entry), std::move(data));
  }
  EXPECT_EQ(status, ARCHIVE_EOF) << archive_error_string(in);
  archive_read_free(in);
  return members;
}

// Text that compresses but not to nothing: numbered lines.
std::string Lines(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i)
    text += "<w:p>line " + std::to_string(i * 7919 % 100003) + "</w:p>\n";
  return text;
}

// A job that writes the lines it was given, and on which worker it ran.
class LinesJob final : public ChunkJob {
 public:
  void Write(ByteBuffer& out, unsigned worker) override {
    EXPECT_LT(worker, 3u);
    out.Append(Lines(from, count));
  }
  int from = 0;
  int count = 0;
};

struct Written {
  std::string archive;
  Members members;  // as written
};

// Members of every kind: small ones at hand, an empty streamed one, one
// appended in uneven pieces across many chunks, one of chunks made by jobs
// between appended bytes.
Written WriteArchive(unsigned threads) {
  Written written;
  std::ostringstream out;
  ZipWriter zip(out, threads, [] { return std::make_unique<LinesJob>(); });

  zip.Add("_rels/.rels", "<Relationships/>");
  written.members.emplace_back("_rels/.rels", "<Relationships/>");

  zip.Begin("empty.xml");
  zip.End();
  written.members.emplace_back("empty.xml", "");

  const std::string appended = Lines(0, 60000);  // about 1.2 MB
  ChunkDeflater& part = zip.Begin("word/appended.xml");
  for (std::size_t at = 0, piece = 1; at < appended.size();
       at += piece, piece = piece % 977 + 13)
    part.Append(std::string_view(appended).substr(at, piece));
  zip.End();
  written.members.emplace_back("word/appended.xml", appended);

  std::string made = "<start>";
  ChunkDeflater& jobs = zip.Begin("word/document.xml");
  jobs.Append("<start>");
  for (int batch = 0; batch < 40; ++batch) {
    auto& job = static_cast<LinesJob&>(jobs.StartJob());
    job.from = batch * 2000;
    job.count = 2000;
    jobs.SubmitJob();
    made += Lines(batch * 2000, 2000);
    if (batch % 7 == 0) {
      jobs.Append("<between/>");
      made += "<between/>";
    }
  }
  jobs.Append("<end>");
  made += "<end>";
  zip.End();
  written.members.emplace_back("word/document.xml", made);

  zip.Add("[Content_Types].xml", "<Types/>");
  written.members.emplace_back("[Content_Types].xml", "<Types/>");
  zip.Finish();
  written.archive = out.str();
  return written;
}

TEST(ZipWriter, MembersReadBackWhateverWayTheyWereWritten) {
  const Written written = WriteArchive(3);
  EXPECT_EQ(ReadBack(written.archive), written.members);
  // Deflated: far smaller than what it holds.
  std::size_t total = 0;
  for (const auto& member : written.members) total += member.second.size();
  EXPECT_LT(written.archive.size(), total / 3);
}

TEST(ZipWriter, TheSameArchiveWhateverTheNumberOfThreads) {
  const std::string on_one_thread = WriteArchive(0).archive;
  for (const unsigned threads : {1u, 2u, 3u}) {
    EXPECT_EQ(WriteArchive(threads).archive, on_one_thread) << threads << " threads";
  }
}

// The end record and the central directory, where a reader starts: the
// member count, the directory's place, and every member's local header at
// the offset its directory entry gives, with the fixed timestamp.
TEST(ZipWriter, CentralDirectoryPointsAtEachMember) {
  const std::string archive = WriteArchive(0).archive;
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(archive[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(archive[at + 1])) << 8;
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  const std::size_t end = archive.size() - 22;
  ASSERT_EQ(u32(end), 0x06054b50u);
  EXPECT_EQ(u16(end + 10), 5u);
  std::size_t entry = u32(end + 16);
  EXPECT_EQ(entry + u32(end + 12), end);
  for (unsigned i = 0; i < 5; ++i) {
    ASSERT_EQ(u32(entry), 0x02014b50u);
    EXPECT_EQ(u16(entry + 12), 0u);             // 00:00
    EXPECT_EQ(u16(entry + 14), (1u << 5) | 1);  // 1980-01-01
    const std::size_t local = u32(entry + 42);
    EXPECT_EQ(u32(local), 0x04034b50u);
    const std::size_t name_size = u16(entry + 28);
    EXPECT_EQ(archive.substr(local + 30, name_size),
              archive.substr(entry + 46, name_size));
    entry += 46 + name_size;
  }
}

TEST(ZipWriter, PastTheLimitIsAnErrorNamingTheMember) {
  std::ostringstream out;
  ZipWriter zip(out, 0, {}, /*max_size=*/4096);
  zip.Add("small.xml", "<a/>");
  ChunkDeflater& part = zip.Begin("word/document.xml");
  part.Append(Lines(0, 2000));  // 40 KB, deflated to more than 4 KB
  zip.End();
  try {
    zip.Finish();
    FAIL() << "no error past the limit";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "word/document.xml would be larger than 4 GiB, the most a ZIP file "
              "without ZIP64 holds");
  }
  // Writing stopped once the archive was past the limit.
  EXPECT_LT(out.str().size(), 4096u + 64 * 1024);
}

}  // namespace
}  // namespace owrender::zip
