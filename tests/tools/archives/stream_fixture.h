// What the tests of owconvert over compressed streams (gzip, zstd) share:
// owconvert run in a scratch folder, archives written uncompressed to be
// compressed by hand, and three documents of which the first is small, so
// that damage further on leaves it converted.
#ifndef TESTS_TOOLS_ARCHIVES_STREAM_FIXTURE_H
#define TESTS_TOOLS_ARCHIVES_STREAM_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "owwrite/generator.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/tools/archives/archive_maker.h"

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
