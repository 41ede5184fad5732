// The progress line of a long run, on a pseudo-terminal as standard error:
// files done of the total known before the run, members of an archive,
// megabytes, speed; each drawing replaces the last, and the line is gone
// before the summary. Not written when standard error is a file, nor with
// -q.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/scratch_files.h"
#include "tests/support/terminal.h"
#include "tests/support/tool_run.h"
#include "tests/tools/archives/archive_maker.h"

namespace {
namespace fs = std::filesystem;

using owtest::Letter;
using owtest::Spit;
using owtest::ToolRun;

constexpr const char* kClear = "\r\033[K";

class OwconvertProgress : public ::testing::Test {
 protected:
  ToolRun Convert(const std::string& tail) {
    // A tool that floods the terminal blocks once its buffer is full.
    return owtest::RunInDirectory(dir_,
                                  "timeout 30 '" OWCONVERT_PATH "' --to text " + tail);
  }

  // The drawings of the progress line in what the terminal shows, each
  // after the sequence that clears the line; `rest` is what follows the
  // last clearing.
  std::vector<std::string> Drawings(const std::string& shown, std::string& rest) {
    std::vector<std::string> drawings;
    std::size_t at = shown.find(kClear);
    EXPECT_EQ(at, 0u) << "the first thing shown is the line";
    while (at != std::string::npos) {
      const std::size_t next = shown.find(kClear, at + 1);
      const std::size_t from = at + std::string(kClear).size();
      if (next == std::string::npos) {
        rest = shown.substr(from);
      } else if (next > from) {
        drawings.push_back(shown.substr(from, next - from));
      }
      at = next;
    }
    return drawings;
  }

  owtest::ScratchDir scratch_{"owconvert-progress"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(OwconvertProgress, ShowsFilesOfTheTotalOnATerminalAndGoesBeforeTheSummary) {
  owtooltest::Terminal terminal;
  ASSERT_NE(terminal.path(), "") << "no pseudo-terminal";
  std::size_t bytes = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string document = Letter("Document " + std::to_string(i));
    bytes += document.size();
    Spit(dir_ / "docs" / ("d" + std::to_string(i % 7)) / (std::to_string(i) + ".ow"),
         document);
  }
  char total[32];
  std::snprintf(total, sizeof total, "%.1f", static_cast<double>(bytes) / 1e6);
  const std::string summary =
      "owconvert: 300 documents: 300 converted, 0 ended early, 0 failed";

  const ToolRun shown = Convert("--jobs 2 -r --out-dir out docs 2>" + terminal.path());
  EXPECT_EQ(shown.status, 0);
  std::string rest;
  const std::vector<std::string> drawings = Drawings(terminal.Read(), rest);
  EXPECT_EQ(rest, summary + "\r\n");
  ASSERT_FALSE(drawings.empty());
  const std::regex line("owconvert: ([0-9]+) of 300 files, [0-9]+\\.[0-9] of " +
                        std::string(total) +
                        " MB, [0-9]+\\.[0-9] MB/s(, [0-9]+:[0-9][0-9] left)?");
  int last = 0;
  for (const std::string& drawing : drawings) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(drawing, match, line)) << drawing;
    EXPECT_GT(std::stoi(match[1]), last) << drawing;
    last = std::stoi(match[1]);
  }
  EXPECT_EQ(drawings.front().rfind("owconvert: 1 of 300 files, ", 0), 0u)
      << drawings.front();

  fs::remove_all(dir_ / "out");
  const ToolRun to_file = Convert("--jobs 2 -r --out-dir out docs");
  EXPECT_EQ(to_file.err, summary + "\n");
  const ToolRun quiet = Convert("-q --jobs 2 -r --out-dir out docs 2>" + terminal.path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(terminal.Read(), "");
}

// A single archive is one file: its members say how far the run is.
TEST_F(OwconvertProgress, CountsTheMembersOfAnArchive) {
  owtooltest::Terminal terminal;
  ASSERT_NE(terminal.path(), "") << "no pseudo-terminal";
  std::vector<owtest::Member> members;
  for (int i = 0; i < 50; ++i)
    members.push_back({"m" + std::to_string(i) + ".ow", Letter(std::to_string(i))});
  owtest::WriteArchive(dir_ / "b.zip", "zip", "none", members);
  const ToolRun run = Convert("--out-dir out b.zip 2>" + terminal.path());
  EXPECT_EQ(run.status, 0);
  std::string rest;
  const std::vector<std::string> drawings = Drawings(terminal.Read(), rest);
  EXPECT_EQ(rest, "owconvert: 50 documents: 50 converted, 0 ended early, 0 failed\r\n");
  ASSERT_FALSE(drawings.empty());
  EXPECT_EQ(drawings.front().rfind("owconvert: 0 of 1 file, 1 member, 0.0 of ", 0), 0u)
      << drawings.front();
}

}  // namespace
