// The manifest told against the truth: every field of a loose file's and
// an archive member's entry taken from the input itself (its SHA-256 from
// sha256sum, its size and time from stat or the archive's header), and
// what --resume does with each kind of entry: a failure is tried again, a
// document that ended early and a file skipped are not, and an input whose
// size alone or modification time alone changed is converted again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "owwrite/generator.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/tools/archives/archive_maker.h"

namespace {
namespace fs = std::filesystem;

using owtest::Letter;
using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;

// The time libarchive's writer gives every member the tests make.
constexpr const char* kMemberTime = "2023-11-14T22:13:20.000000000Z";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// What an entry should say; `seconds` is left out, as no test can know it.
struct Expected {
  std::string path;
  std::optional<std::string> member;
  std::string status;
  std::optional<uint64_t> end_offset;
  std::string message;  // empty: null
  std::string output;   // empty: null
};

class OwconvertManifest : public ::testing::Test {
 protected:
  void SetUp() override {
    Spit(dir_ / "in/a.ow", Letter("A"));
    Spit(dir_ / "in/cut.ow",
         owwrite::GenerateDocument({owwrite::DocumentKind::kProse, 20000, 3})
             .substr(0, 5000));
    Spit(dir_ / "in/f.ow", Letter("F"));
    Spit(dir_ / "in/notes.txt", "one\ntwo\n");
    owtest::WriteArchive(dir_ / "in/b.zip", "zip", "none", {{"docs/m.ow", member_}});
    // A directory where f.ow's output goes: a failure that passes once it
    // is gone.
    fs::create_directories(dir_ / "out/f.txt");
  }

  ToolRun Run(const std::string& extra = "") {
    return owtest::RunInDirectory(dir_, "'" OWCONVERT_PATH
                                        "' --strict -q --jobs 2 -r --out-dir out "
                                        "--manifest m.jsonl in" +
                                            extra);
  }

  std::string Sha256(const std::string& bytes) {
    Spit(dir_ / ".digest", bytes);
    const ToolRun run = owtest::RunInDirectory(dir_, "sha256sum .digest");
    fs::remove(dir_ / ".digest");
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out.substr(0, 64);
  }

  std::string Mtime(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    struct tm parts {};
    gmtime_r(&info.st_mtim.tv_sec, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%09ldZ",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, info.st_mtim.tv_nsec);
    return text;
  }

  // The line the entry must be, from the input as it is now.
  std::string Line(const Expected& e) {
    if (!e.output.empty()) {
      EXPECT_TRUE(fs::is_regular_file(dir_ / e.output)) << e.output;
    }
    const std::string bytes = e.member ? member_ : Slurp(dir_ / e.path);
    const std::string mtime = e.member ? kMemberTime : Mtime(dir_ / e.path);
    return "{\"path\":" + Quoted(e.path) +
           ",\"member\":" + (e.member ? Quoted(*e.member) : "null") +
           ",\"size\":" + std::to_string(bytes.size()) + ",\"mtime\":" + Quoted(mtime) +
           ",\"sha256\":" + Quoted(Sha256(bytes)) + ",\"status\":" + Quoted(e.status) +
           ",\"end_offset\":" + (e.end_offset ? std::to_string(*e.end_offset) : "null") +
           ",\"message\":" + (e.message.empty() ? "null" : Quoted(e.message)) +
           ",\"warnings\":[],\"output\":" +
           (e.output.empty() ? "null" : Quoted(e.output)) + "}";
  }

  // The manifest's lines from the `from`th on, without the time taken, in
  // a fixed order (the jobs finish in any).
  std::vector<std::string> Entries(std::size_t from = 0) {
    std::vector<std::string> lines;
    std::istringstream in(Slurp(dir_ / "m.jsonl"));
    std::size_t k = 0;
    for (std::string line; std::getline(in, line); ++k) {
      if (k >= from)
        lines.push_back(std::regex_replace(line, std::regex(",\"seconds\":[0-9.]+"), ""));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::vector<std::string> Lines(const std::vector<Expected>& entries) {
    std::vector<std::string> lines;
    for (const Expected& e : entries) lines.push_back(Line(e));
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  owtest::ScratchDir scratch_{"owconvert-manifest"};
  const fs::path dir_ = scratch_.path();
  const std::string member_ = Letter("M");
  const Expected a_{"in/a.ow", {}, "converted", {}, "", "out/a.txt"};
  const Expected m_{"in/b.zip", "docs/m.ow", "converted", {}, "", "out/b.zip/docs/m.txt"};
  const Expected cut_{"in/cut.ow",
                      {},
                      "ended_early",
                      5000,
                      "ended early at offset 5000; the output holds what was decoded "
                      "before it",
                      "out/cut.txt"};
};

TEST_F(OwconvertManifest, EntriesTellTheTruthAndResumeRedoesOnlyWhatTheyLeaveOpen) {
  const ToolRun first = Run();
  EXPECT_EQ(first.status, 1) << first.err;  // one failed, one ended early
  const Expected failed{
      "in/f.ow", {}, "failed", {}, "cannot write out/f.txt: is a directory", ""};
  const Expected skipped{"in/notes.txt",
                         {},
                         "skipped",
                         {},
                         "not an OfficeWriter document (no ruler at the start: control "
                         "byte 0x0A at offset 3)",
                         ""};
  EXPECT_EQ(Entries(), Lines({a_, m_, cut_, failed, skipped}));

  // The failure alone is tried again; the document that ended early and
  // the file skipped stay as they were.
  fs::remove(dir_ / "out/f.txt");
  const ToolRun resumed = Run(" --resume");
  EXPECT_EQ(resumed.status, 1) << resumed.err;  // cut.ow still ended early
  EXPECT_EQ(Entries(5), Lines({{"in/f.ow", {}, "converted", {}, "", "out/f.txt"}}));

  // A byte more with the same time; the same bytes with another time.
  struct stat before {};
  ASSERT_EQ(stat((dir_ / "in/a.ow").c_str(), &before), 0);
  Spit(dir_ / "in/a.ow", Slurp(dir_ / "in/a.ow") + '\0');
  const struct timespec same[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "in/a.ow").c_str(), same, 0), 0);
  const struct timespec other[2] = {{1600000000, 0}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "in/cut.ow").c_str(), other, 0), 0);
  const ToolRun changed = Run(" --resume");
  EXPECT_EQ(changed.status, 1) << changed.err;
  EXPECT_EQ(Entries(6), Lines({a_, cut_}));
}

}  // namespace
