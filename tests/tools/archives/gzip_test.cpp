// owconvert over gzip files, whose gzip layer it inflates itself: streams
// of several members read as gzip reads them, a damaged stream failing in
// one line after the members before the damage, and inflation bombs
// stopped at their header without being inflated.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/archives/gzip_maker.h"
#include "tests/tools/archives/stream_fixture.h"

namespace {
namespace fs = std::filesystem;

using owtest::GzipMember;
using owtest::Letter;
using owtest::Spit;
using owtest::ToolRun;

class OwconvertGzip : public owtest::CompressedStreamTest {};

TEST_F(OwconvertGzip, StreamsOfSeveralMembersReadAsOneMemberDoes) {
  const std::string tar = ArchiveOf(members_);
  const auto reference = ReferenceOutputs();
  ASSERT_EQ(reference.size(), 3u);

  // Members cut anywhere in the tar, an empty one, the header fields
  // writers set, and what may follow the last member.
  const owtest::GzipFields named{"part1", "", "", false};
  const owtest::GzipFields described{"", "second", std::string("ab\x02\0xy", 6), true};
  const std::string split = GzipMember(tar.substr(0, 700), named) + GzipMember("") +
                            GzipMember(tar.substr(700, 50000), described) +
                            GzipMember(tar.substr(50700));
  // An empty member padded by its comment to end one byte before, or right
  // at, the end of the reader's first block of 256 KiB.
  auto ending_at = [&](std::size_t end) {
    const std::string head = GzipMember(tar.substr(0, 700));
    const std::size_t bare = head.size() + GzipMember("", {"", "c", "", false}).size();
    const owtest::GzipFields padded{"", std::string(end - bare + 1, 'c'), "", false};
    return head + GzipMember("", padded) + GzipMember(tar.substr(700));
  };
  ExpectEachReadsAs(
      {
          {"split.tar.gz", split, "split.tar.gz"},
          {"magic-across-blocks.tar.gz", ending_at(256 * 1024 - 1),
           "magic-across-blocks.tar.gz"},
          {"member-at-a-block.tar.gz", ending_at(256 * 1024), "member-at-a-block.tar.gz"},
          {"zeros-after.tar.gz", split + std::string(4096, '\0'), "zeros-after.tar.gz"},
          {"garbage-after.tar.gz", GzipMember(tar) + "bytes that begin no member",
           "garbage-after.tar.gz"},
          {"in.zip", ArchiveOf({{"split.tar.gz", split}}, "zip"), "in.zip/split.tar.gz"},
      },
      reference);
}

TEST_F(OwconvertGzip, DamagedStreamsFailInOneLineAfterTheMembersBeforeTheDamage) {
  const std::string tar = ArchiveOf(members_);
  const std::string whole = GzipMember(tar);
  auto flipped = [](std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  // The first member holds the small document's header and data.
  const std::size_t second_header = tar.find("big.ow") / 512 * 512;
  const std::string first = GzipMember(tar.substr(0, second_header));
  const std::string rest = GzipMember(tar.substr(second_header));
  const std::string trailer_line =
      ": cannot read the archive past this point: gzip data does not match the "
      "CRC-32 or the size in its trailer\n";
  ExpectEachFails({
      {"cut", "h.tar.gz", whole.substr(0, whole.size() * 6 / 10), "out/h.tar.gz/good.txt",
       "owconvert: h.tar.gz/big.ow: cannot read it from the archive: truncated gzip "
       "input\n",
       1},
      {"trailer's CRC-32", "h.tar.gz", flipped(whole, whole.size() - 8),
       "out/h.tar.gz/good.txt", "owconvert: h.tar.gz" + trailer_line, 1},
      {"trailer's size", "h.tar.gz", flipped(whole, whole.size() - 1),
       "out/h.tar.gz/good.txt", "owconvert: h.tar.gz" + trailer_line, 1},
      {"first member's CRC-32", "h.tar.gz", flipped(first, first.size() - 8) + rest,
       "out/h.tar.gz/good.txt", "owconvert: h.tar.gz" + trailer_line, 1},
      {"second member's method", "h.tar.gz", first + flipped(rest, 2),
       "out/h.tar.gz/good.txt",
       "owconvert: h.tar.gz: cannot read the archive past this point: a gzip member "
       "compressed by another method than deflate\n",
       1},
      {"in a zip", "h.zip",
       ArchiveOf({{"inner.tar.gz", flipped(whole, whole.size() - 8)}}, "zip"),
       "out/h.zip/inner.tar.gz/good.txt", "owconvert: h.zip/inner.tar.gz" + trailer_line,
       1},
      {"a document, no archive", "doc.ow.gz", GzipMember(Letter("Doc")), nullptr,
       "owconvert: doc.ow.gz: warning: not an OfficeWriter document (no ruler at the "
       "start: its first byte 0x1F is not a line-spacing code); converted all the "
       "same\n",
       1},
  });
}

// The bombs are cut before their end: inflating them through would meet it.
TEST_F(OwconvertGzip, InflationBombsStopAtTheirHeaderWithoutBeingInflated) {
  const std::string zeros(80u << 20, '\0');
  const std::string bomb =
      GzipMember(ArchiveOf({members_[0], {"zeros.ow", zeros}, members_[2]}));
  const std::string raw = GzipMember(zeros);
  Spit(dir_ / "h.tar.gz", bomb.substr(0, bomb.size() * 9 / 10));
  Spit(dir_ / "zeros.gz", raw.substr(0, raw.size() * 9 / 10));
  const struct {
    const char* options;
    const char* file;
    const char* err;
    int status;
  } cases[] = {
      {"--max-ratio 100", "h.tar.gz",
       "owconvert: h.tar.gz/zeros.ow: the archive unpacks to more than 100 times its "
       "size (--max-ratio), as archives made to exhaust readers do; the rest of "
       "h.tar.gz is not read\n"
       "owconvert: 2 documents: 1 converted, 0 ended early, 1 failed\n",
       1},
      {"--max-unpacked 1M", "h.tar.gz",
       "owconvert: h.tar.gz/zeros.ow: the archive unpacks to more than 1 MiB "
       "(--max-unpacked); the rest of h.tar.gz is not read\n"
       "owconvert: 2 documents: 1 converted, 0 ended early, 1 failed\n",
       1},
      // Zeros read as a tar that ends at once.
      {"", "zeros.gz", "owconvert: zeros.gz: warning: the archive holds no files\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const ToolRun run = Convert(std::string("-q --no-header-footer --out-dir out ") +
                                c.options + " " + c.file);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, c.err);
    fs::remove_all(dir_ / "out");
  }
}

}  // namespace
