// What the tests of owconvert over compressed streams (gzip, zstd) share:
// owconvert run in a scratch folder, archives written uncompressed to be
// compressed by hand, and three documents of which the first is small, so
// that damage further on leaves it converted.
#ifndef TESTS_TOOLS_ARCHIVES_STREAM_FIXTURE_H
#define TESTS_TOOLS_ARCHIVES_STREAM_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "owwrite/generator.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/tools/archives/archive_maker.h"
#include "tests/tools/archives/output_tree.h"

namespace owtest {

class CompressedStreamTest : public ::testing::Test {
 protected:
  ToolRun Convert(const std::string& tail) {
    return RunInDirectory(dir_, "'" OWCONVERT_PATH "' " + tail);
  }

  // The members as an archive of `format`, uncompressed.
  std::string ArchiveOf(const std::vector<Member>& members,
                        const std::string& format = "pax") {
    const std::filesystem::path path = dir_ / ".archive";
    WriteArchive(path, format, "none", members);
    std::string bytes = Slurp(path);
    std::filesystem::remove(path);
    return bytes;
  }

  // The outputs of members_ as one plain tar, the reference every readable
  // stream is held to.
  std::map<std::string, std::string> ReferenceOutputs() {
    Spit(dir_ / "plain.tar", ArchiveOf(members_));
    EXPECT_EQ(Convert("-q --out-dir reference plain.tar").status, 0);
    return Tree(dir_ / "reference/plain.tar");
  }

  struct Readable {
    const char* file;
    std::string bytes;
    const char* output;  // below out/
  };
  // All the files converted at once, without a word, each into outputs
  // equal to `reference`.
  void ExpectEachReadsAs(const std::vector<Readable>& files,
                         const std::map<std::string, std::string>& reference) {
    std::string operands;
    for (const Readable& file : files) {
      Spit(dir_ / file.file, file.bytes);
      operands += std::string(" ") + file.file;
    }
    const ToolRun run = Convert("-q --jobs 2 --out-dir out" + operands);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const Readable& file : files) {
      ASSERT_TRUE(std::filesystem::is_directory(dir_ / "out" / file.output))
          << file.output;
      EXPECT_EQ(Tree(dir_ / "out" / file.output), reference) << file.output;
    }
  }

  struct Damaged {
    const char* name;
    const char* file;
    std::string bytes;
    const char* good;  // the small document's output, if converted
    std::string line;  // the first on standard error
    int status;
  };
  // Each file converted alone: its exit status, its first message, and the
  // small document's output where `good` names it.
  void ExpectEachFails(const std::vector<Damaged>& cases) {
    for (const Damaged& c : cases) {
      SCOPED_TRACE(c.name);
      Spit(dir_ / c.file, c.bytes);
      const ToolRun run =
          Convert(std::string("-q --no-header-footer --out-dir out ") + c.file);
      EXPECT_EQ(run.status, c.status) << run.err;
      EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.line);
      if (c.good != nullptr) {
        EXPECT_EQ(Slurp(dir_ / c.good), "Good\n");
      }
      std::filesystem::remove_all(dir_ / "out");
      std::filesystem::remove(dir_ / c.file);
    }
  }

  const std::vector<Member> members_{
      {"good.ow", Letter("Good")},
      {"big.ow", owwrite::GenerateDocument({owwrite::DocumentKind::kProse, 300000, 5})},
      {"tail.ow", Letter("Tail")},
  };
  ScratchDir scratch_{"owconvert-stream"};
  const std::filesystem::path dir_ = scratch_.path();
};

}  // namespace owtest

#endif  // TESTS_TOOLS_ARCHIVES_STREAM_FIXTURE_H
