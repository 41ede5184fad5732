// owconvert over zstd files, whose zstd layer it decompresses itself:
// streams of several frames and skippable frames read as zstd(1) reads
// them, found by their first bytes whatever the name, a damaged stream
// failing in one line after the members before the damage, and bombs
// stopped at their header without being decompressed.
#include <gtest/gtest.h>
#include <zstd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/archives/gzip_maker.h"
#include "tests/tools/archives/stream_fixture.h"

namespace {
namespace fs = std::filesystem;

using owtest::Spit;
using owtest::ToolRun;

// One zstd frame of `data`, with a checksum and its size in the header
// unless told otherwise.
std::string ZstdFrame(const std::string& data, bool checksum = true,
                      bool content_size = true) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, checksum ? 1 : 0);
  ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, content_size ? 1 : 0);
  std::string frame(ZSTD_compressBound(data.size()), '\0');
  const std::size_t size =
      ZSTD_compress2(context, frame.data(), frame.size(), data.data(), data.size());
  ZSTD_freeCCtx(context);
  EXPECT_FALSE(ZSTD_isError(size));
  frame.resize(size);
  return frame;
}

// A skippable frame holding `data`, which readers pass over.
std::string SkippableFrame(const std::string& data) {
  std::string frame;
  owtest::AppendLittleEndian(frame, ZSTD_MAGIC_SKIPPABLE_START + 7, 4);
  owtest::AppendLittleEndian(frame, static_cast<uint32_t>(data.size()), 4);
  return frame + data;
}

class OwconvertZstd : public owtest::CompressedStreamTest {};

TEST_F(OwconvertZstd, StreamsOfSeveralFramesReadAsOneFrameDoes) {
  const std::string tar = ArchiveOf(members_);
  const auto reference = ReferenceOutputs();
  ASSERT_EQ(reference.size(), 3u);

  // Frames cut anywhere in the tar, an empty one, frames without a
  // checksum or a size, skippable frames around them.
  const std::string split = SkippableFrame("made by a test") +
                            ZstdFrame(tar.substr(0, 700), false) + ZstdFrame("") +
                            SkippableFrame("") +
                            ZstdFrame(tar.substr(700, 50000), true, false) +
                            ZstdFrame(tar.substr(50700)) + SkippableFrame("after");
  ExpectEachReadsAs(
      {
          {"whole.tar.zst", ZstdFrame(tar), "whole.tar.zst"},
          {"split.tar.zst", split, "split.tar.zst"},
          {"named-otherwise.bin", split, "named-otherwise.bin"},
          {"zeros-after.tar.zst", split + std::string(4096, '\0'), "zeros-after.tar.zst"},
          {"garbage-after.tar.zst", ZstdFrame(tar) + "bytes that begin no frame",
           "garbage-after.tar.zst"},
          {"in.zip", ArchiveOf({{"split.tar.zst", split}}, "zip"),
           "in.zip/split.tar.zst"},
      },
      reference);
}

TEST_F(OwconvertZstd, DamagedStreamsFailInOneLineAfterTheMembersBeforeTheDamage) {
  const std::string tar = ArchiveOf(members_);
  const std::string whole = ZstdFrame(tar);
  auto flipped = [](std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  // The first frame holds the small document's header and data.
  const std::size_t second_header = tar.find("big.ow") / 512 * 512;
  const std::string first = ZstdFrame(tar.substr(0, second_header));
  const std::string rest = ZstdFrame(tar.substr(second_header));
  const std::string checksum_line =
      ": cannot read the archive past this point: zstd data does not match the "
      "checksum in its frame\n";
  ExpectEachFails({
      {"cut", "h.tar.zst", whole.substr(0, whole.size() * 6 / 10),
       "out/h.tar.zst/good.txt",
       "owconvert: h.tar.zst/big.ow: cannot read it from the archive: truncated zstd "
       "input\n",
       1},
      {"checksum", "h.tar.zst", flipped(whole, whole.size() - 1),
       "out/h.tar.zst/good.txt", "owconvert: h.tar.zst" + checksum_line, 1},
      {"first frame's checksum", "h.tar.zst", flipped(first, first.size() - 1) + rest,
       "out/h.tar.zst/good.txt", "owconvert: h.tar.zst" + checksum_line, 1},
      {"second frame's descriptor", "h.tar.zst", first + flipped(rest, 4),
       "out/h.tar.zst/good.txt",
       "owconvert: h.tar.zst: cannot read the archive past this point: a zstd frame "
       "needs a window of more than 128 MiB\n",
       1},
      {"second frame's content size", "h.tar.zst", first + flipped(rest, 5),
       "out/h.tar.zst/good.txt",
       "owconvert: h.tar.zst/big.ow: cannot read it from the archive: damaged zstd "
       "data: data corruption detected\n",
       1},
      {"second frame's data", "h.tar.zst", first + flipped(rest, rest.size() / 2),
       "out/h.tar.zst/good.txt", "owconvert: h.tar.zst" + checksum_line, 1},
      {"in a zip", "h.zip",
       ArchiveOf({{"inner.tar.zst", flipped(whole, whole.size() - 1)}}, "zip"),
       "out/h.zip/inner.tar.zst/good.txt",
       "owconvert: h.zip/inner.tar.zst" + checksum_line, 1},
  });
}

// The bombs are cut before their end: decompressing them through would
// meet it.
TEST_F(OwconvertZstd, BombsStopAtTheirHeaderWithoutBeingDecompressed) {
  const std::string zeros(80u << 20, '\0');
  const std::string bomb =
      ZstdFrame(ArchiveOf({members_[0], {"zeros.ow", zeros}, members_[2]}));
  Spit(dir_ / "h.tar.zst", bomb.substr(0, bomb.size() * 9 / 10));
  const struct {
    const char* options;
    const char* err;
  } cases[] = {
      {"--max-ratio 100",
       "owconvert: h.tar.zst/zeros.ow: the archive unpacks to more than 100 times its "
       "size (--max-ratio), as archives made to exhaust readers do; the rest of "
       "h.tar.zst is not read\n"
       "owconvert: 2 documents: 1 converted, 0 ended early, 1 failed\n"},
      {"--max-unpacked 1M",
       "owconvert: h.tar.zst/zeros.ow: the archive unpacks to more than 1 MiB "
       "(--max-unpacked); the rest of h.tar.zst is not read\n"
       "owconvert: 2 documents: 1 converted, 0 ended early, 1 failed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const ToolRun run = Convert(std::string("-q --no-header-footer --out-dir out ") +
                                c.options + " h.tar.zst");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, c.err);
    fs::remove_all(dir_ / "out");
  }
}

}  // namespace
