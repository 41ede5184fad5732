// Runs that survive interruption: owconvert killed with SIGKILL at several
// points of a run (after so many manifest lines, after a while, in the
// middle of a manifest line), then resumed, gives the outputs and the
// manifest of one uninterrupted run, and converts no finished input twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "owwrite/generator.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/tools/archives/archive_maker.h"

namespace {
namespace fs = std::filesystem;

using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;

constexpr const char* kArguments[] = {"--to",       "html",    "-q",        "--jobs",
                                      "2",          "-r",      "--out-dir", "out",
                                      "--manifest", "m.jsonl", "in"};

// Every file below `dir` by relative path, with a digest of its bytes (so
// that a difference names the file without printing it).
std::map<std::string, std::size_t> Tree(const fs::path& dir) {
  std::map<std::string, std::size_t> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_directory())
      files[entry.path().lexically_relative(dir).string()] =
          std::hash<std::string>{}(Slurp(entry.path()));
  }
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t CountLines(const fs::path& path) {
  const std::string text = Slurp(path);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class OwconvertResume : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loose documents of every kind and a zip of more, in a tree.
    std::vector<owtest::Member> zipped;
    for (int i = 0; i < 36; ++i) {
      const auto kind = static_cast<owwrite::DocumentKind>(i % 4);
      std::string bytes =
          owwrite::GenerateDocument({kind, 40000u + 1000u * i, uint64_t(i + 1)});
      if (i % 3 == 2) {
        zipped.emplace_back("part/doc-" + std::to_string(i) + ".ow", std::move(bytes));
      } else {
        Spit(dir_ / "in" / ("d" + std::to_string(i % 4)) /
                 ("doc-" + std::to_string(i) + ".ow"),
             bytes);
      }
    }
    owtest::WriteArchive(dir_ / "in/more.zip", "zip", "none", zipped);
    reference_ = Run("reference", "");
  }

  // A working directory of the case's own whose "in" is the shared inputs,
  // so that manifests and outputs name the same paths.
  fs::path CaseDir(const std::string& name) {
    const fs::path dir = dir_ / name;
    fs::create_directories(dir);
    fs::create_directory_symlink("../in", dir / "in");
    return dir;
  }

  ToolRun Run(const std::string& name, const std::string& extra) {
    const fs::path dir = fs::exists(dir_ / name) ? dir_ / name : CaseDir(name);
    std::string command = "'" OWCONVERT_PATH "'";
    for (const char* argument : kArguments) command += std::string(" ") + argument;
    return owtest::RunInDirectory(dir, command + extra);
  }

  // Starts owconvert in `dir` and kills it with SIGKILL once its manifest
  // has `lines` lines, or after `delay`, whichever comes first.
  void StartAndKill(const fs::path& dir, std::size_t lines,
                    std::chrono::microseconds delay) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(OWCONVERT_PATH)};
      for (const char* argument : kArguments) argv.push_back(const_cast<char*>(argument));
      argv.push_back(nullptr);
      execv(OWCONVERT_PATH, argv.data());
      _exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (CountLines(dir / "m.jsonl") >= lines ||
          std::chrono::steady_clock::now() - start >= delay) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // The manifest as the last entry of each input, without the time taken,
  // in a fixed order.
  std::vector<std::string> Normalised(const fs::path& dir) {
    const ToolRun merge = owtest::RunInDirectory(
        dir, "'" OWCONVERT_PATH "' --merge-manifests merged.jsonl m.jsonl");
    EXPECT_EQ(merge.status, 0) << merge.err;
    std::vector<std::string> lines = Lines(Slurp(dir / "merged.jsonl"));
    fs::remove(dir / "merged.jsonl");
    for (std::string& line : lines) {
      line = std::regex_replace(line, std::regex(",\"seconds\":[0-9.]+"), "");
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  void ExpectAsUninterrupted(const fs::path& dir) {
    EXPECT_EQ(Tree(dir / "out"), Tree(dir_ / "reference/out"));
    EXPECT_EQ(Normalised(dir), Normalised(dir_ / "reference"));
    // Each input has one entry: none that finished was converted again.
    std::map<std::string, int> entries;
    for (const std::string& line : Lines(Slurp(dir / "m.jsonl"))) {
      if (line.empty() || line.back() != '}') continue;  // a line cut short
      std::smatch key;
      ASSERT_TRUE(
          std::regex_search(line, key, std::regex("^\\{\"path\":.*,\"member\":[^,]*,")))
          << line;
      EXPECT_EQ(++entries[key.str()], 1) << line;
    }
    EXPECT_EQ(entries.size(), 36u);
  }

  owtest::ScratchDir scratch_{"owconvert-resume"};
  const fs::path dir_ = scratch_.path();
  ToolRun reference_;
};

TEST_F(OwconvertResume, AKilledRunResumedEqualsAnUninterruptedOne) {
  ASSERT_EQ(reference_.status, 0) << reference_.err;
  ASSERT_EQ(CountLines(dir_ / "reference/m.jsonl"), 36u);
  const struct {
    std::size_t lines;
    std::chrono::microseconds delay;
  } kill_points[] = {
      {1, std::chrono::seconds(60)},         {7, std::chrono::seconds(60)},
      {30, std::chrono::seconds(60)},        {1000, std::chrono::microseconds(0)},
      {1000, std::chrono::milliseconds(40)},
  };
  int k = 0;
  for (const auto& point : kill_points) {
    SCOPED_TRACE("kill point " + std::to_string(k));
    const fs::path dir = CaseDir("killed-" + std::to_string(k++));
    StartAndKill(dir, point.lines, point.delay);
    const ToolRun resumed = Run(dir.filename().string(), " --resume");
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    ExpectAsUninterrupted(dir);
  }
}

TEST_F(OwconvertResume, ALineCutShortIsIgnoredAndAChangedInputIsConvertedAgain) {
  // A power cut in the middle of the eleventh line.
  const fs::path dir = CaseDir("cut");
  const std::vector<std::string> lines = Lines(Slurp(dir_ / "reference/m.jsonl"));
  std::string manifest;
  for (int i = 0; i < 10; ++i) {
    manifest += lines[i] + "\n";
    // The outputs of the inputs that finished are in place.
    std::smatch output;
    ASSERT_TRUE(
        std::regex_search(lines[i], output, std::regex("\"output\":\"([^\"]+)\"")));
    Spit(dir / output[1].str(), Slurp(dir_ / "reference" / output[1].str()));
  }
  manifest += lines[10].substr(0, lines[10].size() / 2);
  Spit(dir / "m.jsonl", manifest);
  const ToolRun resumed = Run("cut", " --resume");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  ExpectAsUninterrupted(dir);

  // The same size and time, other bytes: only the digest tells.
  const fs::path changed = dir_ / "in/d0/doc-0.ow";
  struct stat before {};
  ASSERT_EQ(stat(changed.c_str(), &before), 0);
  std::string bytes = Slurp(changed);
  bytes[2000] = bytes[2000] == 'a' ? 'b' : 'a';
  Spit(changed, bytes);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, changed.c_str(), times, 0), 0);
  const ToolRun again = Run("cut", " --resume");
  EXPECT_EQ(again.status, 0) << again.err;
  const std::vector<std::string> after = Lines(Slurp(dir / "m.jsonl"));
  ASSERT_EQ(after.size(), 36u + 1u + 1u);  // the cut line stays, one new entry
  EXPECT_NE(after.back().find("\"path\":\"in/d0/doc-0.ow\""), std::string::npos);
}

}  // namespace
