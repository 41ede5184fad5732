// owconvert given inputs that are missing, unreadable, empty, huge or not
// documents at all, and outputs that cannot be written: each gets a clear
// message and the right exit status, nothing partial or clobbered is left
// behind, and the other inputs are still converted.
//
// Tests that need an unprivileged user (permissions do not stop root) run
// owconvert through setpriv as nobody; the disk-full test mounts a tiny
// tmpfs. Where the machine allows neither, those tests are skipped with a
// message saying why.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "owwrite/builder.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/unprivileged.h"

namespace {
namespace fs = std::filesystem;

using owtest::CanRunUnprivileged;
using owtest::Letter;
using owtest::Listing;
using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;
using owtest::Unprivileged;

// About 100 KB of text: more than the tiny file system holds.
std::string LongLetter() {
  owwrite::DocumentBuilder doc;
  for (int i = 0; i < 2000; ++i) {
    doc.Text("Line " + std::to_string(i) + " of a long letter that fills a small disk.");
    doc.ParagraphEnd();
  }
  return doc.Build();
}

class OwconvertBadInput : public testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(dir_, fs::perms::all);  // reachable for nobody too
    Spit(dir_ / "good.ow", Letter("Hello"));
    fs::permissions(dir_ / "good.ow", fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::others_read);
  }
  void TearDown() override {
    if (mounted_) umount((dir_ / "small").c_str());
  }

  // Runs a shell command line in the test directory; "OWCONVERT" in it
  // stands for the tool.
  ToolRun Run(std::string command) {
    for (size_t at; (at = command.find("OWCONVERT")) != std::string::npos;) {
      command.replace(at, 9, "'" OWCONVERT_PATH "'");
    }
    return owtest::RunInDirectory(dir_, command);
  }

  owtest::ScratchDir scratch_{"owconvert-bad"};
  const fs::path dir_ = scratch_.path();
  bool mounted_ = false;
};

// Each bad input alone, with an older output that a failure must leave as
// it was, and then all of them at once beside a good document, which is
// still converted. A failed directory operand is not counted as a document.
TEST_F(OwconvertBadInput, EachBadInputIsNamedAndTheOthersAreConverted) {
  const std::string expected = Run("OWCONVERT good.ow").out;
  ASSERT_NE(expected, "");
  std::string prose;
  while (prose.size() < 4000) prose += "Plain text that some other program wrote.\n";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;  // makes the input at that path
    const char* message;  // its message on standard error, or its start
    int status;           // alone
    bool written;         // whether its output is written
  } cases[] = {
      {"missing.ow", [](const fs::path&) {}, "owconvert: missing.ow: no such file\n", 1,
       false},
      {"new\nline.ow", [](const fs::path&) {},
       "owconvert: $'new\\nline.ow': no such file\n", 1, false},
      {"empty.ow", [](const fs::path& path) { Spit(path, ""); },
       "owconvert: empty.ow: empty file\n", 1, false},
      {"folder.ow", [](const fs::path& path) { fs::create_directories(path); },
       "owconvert: folder.ow: is a directory (use -r to convert the documents in it)\n",
       1, false},
      // Not documents at all: converted as far as the module reads them.
      {"program.ow", [](const fs::path& path) { fs::copy_file("/bin/ls", path); },
       "owconvert: program.ow: ", 0, true},
      {"prose.ow", [&](const fs::path& path) { Spit(path, prose); },
       "owconvert: prose.ow: warning: not an OfficeWriter document (no ruler at the "
       "start",
       1, true},
      // The data ends where a block would begin: the offset is the end of
      // the file, not that of the block.
      {"short.ow",
       [&](const fs::path& path) { Spit(path, Slurp(dir_ / "good.ow").substr(0, 300)); },
       "owconvert: short.ow: warning: ended early at offset 300; "
       "the output holds what was decoded before it\n",
       1, true},
      // A document followed by zeros up to 4 GiB: it ends long before the zeros.
      {"huge.ow",
       [&](const fs::path& path) {
         fs::copy_file(dir_ / "good.ow", path);
         fs::resize_file(path, uint64_t{4} << 30);
       },
       nullptr, 0, true},
  };
  std::string operands;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(dir_ / c.name);
    operands += std::string(" '") + c.name + "'";
    Spit(dir_ / "out.txt", "old");
    const ToolRun run = Run(std::string("OWCONVERT -o out.txt '") + c.name + "'");
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.message != nullptr) {
      EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(Slurp(dir_ / "out.txt") != "old", c.written);
    for (const std::string& name : Listing(dir_)) {
      EXPECT_NE(name.front(), '.') << "left behind: " << name;
    }
  }

  const ToolRun run = Run("OWCONVERT --out-dir out" + operands + " good.ow");
  EXPECT_EQ(run.status, 1) << run.err;
  for (const auto& c : cases) {
    if (c.message != nullptr) {
      EXPECT_NE(run.err.find(c.message), std::string::npos)
          << c.message << " missing in\n"
          << run.err;
    }
  }
  EXPECT_NE(
      run.err.find("owconvert: 8 documents: 3 converted, 2 ended early, 3 failed; 1 "
                   "directory operand failed\n"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Slurp(dir_ / "out/good.txt"), expected);
  EXPECT_EQ(Slurp(dir_ / "out/huge.txt"), expected);
  EXPECT_EQ(Listing(dir_ / "out"),
            (std::vector<std::string>{"good.txt", "huge.txt", "program.txt", "prose.txt",
                                      "short.txt"}));
}

TEST_F(OwconvertBadInput, UnreadableInput) {
  if (!CanRunUnprivileged())
    GTEST_SKIP() << "cannot run as an unprivileged user (setpriv)";
  Spit(dir_ / "secret.ow", Letter("Secret"));
  fs::permissions(dir_ / "secret.ow", fs::perms::none);
  fs::create_directories(dir_ / "out");
  fs::permissions(dir_ / "out", fs::perms::all);
  const ToolRun run = Run(Unprivileged() + "OWCONVERT --out-dir out secret.ow good.ow");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("owconvert: secret.ow: cannot read it: permission denied\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Listing(dir_ / "out"), std::vector<std::string>{"good.txt"});

  // A folder of a tree that cannot be read fails alone; the rest is converted.
  Spit(dir_ / "tree/a/one.ow", Letter("One"));
  Spit(dir_ / "tree/locked/two.ow", Letter("Two"));
  Spit(dir_ / "tree/z.ow", Letter("Z"));
  fs::permissions(dir_ / "tree/locked", fs::perms::none);
  const ToolRun tree = Run(Unprivileged() + "OWCONVERT -q -r --out-dir out tree");
  EXPECT_EQ(tree.status, 1);
  EXPECT_EQ(tree.err,
            "owconvert: tree/locked: cannot read the directory: permission denied\n"
            "owconvert: 3 documents: 2 converted, 0 ended early, 1 failed\n");
  EXPECT_EQ(Listing(dir_ / "out"), (std::vector<std::string>{"a", "good.txt", "z.txt"}));
  const ToolRun detect = Run(Unprivileged() + "OWCONVERT --detect -r tree");
  EXPECT_EQ(detect.status, 1);
  EXPECT_NE(
      detect.out.find("tree/locked: cannot read the directory: permission denied\n"),
      std::string::npos)
      << detect.out;
}

// Outputs the user may not write: a file anyone may write in a directory
// that takes no new file, a new file or directory there, and a file made
// read-only in a directory that would let a rename replace it.
// The older file stays as it was.
TEST_F(OwconvertBadInput, OutputThatMayNotBeWritten) {
  if (!CanRunUnprivileged())
    GTEST_SKIP() << "cannot run as an unprivileged user (setpriv)";
  fs::create_directories(dir_ / "locked");
  Spit(dir_ / "locked/good.txt", "older output\n");
  fs::permissions(dir_ / "locked/good.txt", fs::perms::all & ~fs::perms::owner_exec &
                                                ~fs::perms::group_exec &
                                                ~fs::perms::others_exec);
  fs::permissions(dir_ / "locked", fs::perms::owner_all | fs::perms::group_exec |
                                       fs::perms::group_read | fs::perms::others_exec |
                                       fs::perms::others_read);
  fs::create_directories(dir_ / "open");
  fs::permissions(dir_ / "open", fs::perms::all);
  Spit(dir_ / "open/good.txt", "older output\n");
  fs::permissions(dir_ / "open/good.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const struct {
    const char* arguments;
    const char* message;
    const char* directory;
  } cases[] = {
      {"--out-dir locked good.ow",
       "cannot replace locked/good.txt: cannot create a file in locked: permission "
       "denied",
       "locked"},
      {"-o locked/new.txt good.ow", "cannot create locked/new.txt: permission denied",
       "locked"},
      {"--out-dir locked/sub good.ow",
       "cannot create directory locked/sub: permission denied", "locked"},
      {"-o open/good.txt good.ow", "cannot write open/good.txt: permission denied",
       "open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(Unprivileged() + "OWCONVERT " + c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("owconvert: good.ow: ") + c.message + "\n");
    EXPECT_EQ(Listing(dir_ / c.directory), std::vector<std::string>{"good.txt"});
    EXPECT_EQ(Slurp(dir_ / c.directory / "good.txt"), "older output\n");
  }
}

// A file that exists but cannot be replaced, since its directory takes no
// new file: the message says so, rather than that the file does not exist.
TEST_F(OwconvertBadInput, OutputWhoseDirectoryTakesNoNewFile) {
  const ToolRun run = Run("OWCONVERT -o /proc/version good.ow");
  EXPECT_EQ(run.status, 1);
  const std::string expected =
      geteuid() == 0
          ? "owconvert: good.ow: cannot replace /proc/version: cannot create a "
            "file in /proc: no such file or directory\n"
          : "owconvert: good.ow: cannot write /proc/version: permission denied\n";
  EXPECT_EQ(run.err, expected);
}

// A disk that fills up: the document that does not fit fails with the
// system's reason, its older output stays as it was, and no temporary file
// is left; the document that fits is converted.
TEST_F(OwconvertBadInput, DiskFull) {
  fs::create_directories(dir_ / "small");
  if (mount("tmpfs", (dir_ / "small").c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a tiny tmpfs here: " << std::strerror(errno);
  }
  mounted_ = true;
  Spit(dir_ / "long.ow", LongLetter());
  Spit(dir_ / "small/long.txt", "older output\n");
  // One job: the long output fills the device before the good one is written.
  const ToolRun run = Run("OWCONVERT --jobs 1 --out-dir small long.ow good.ow");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.err.find("owconvert: long.ow: cannot write small/long.txt: no space left on "
                   "device\n"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Slurp(dir_ / "small/long.txt"), "older output\n");
  EXPECT_EQ(Listing(dir_ / "small"), (std::vector<std::string>{"good.txt", "long.txt"}));
}

// A manifest on a disk that fills up: the run fails and says how many
// entries are missing, no line is left cut short for the next entry to run
// into, and --resume converts just those inputs once there is room.
TEST_F(OwconvertBadInput, ManifestOnAFullDisk) {
  fs::create_directories(dir_ / "small");
  if (mount("tmpfs", (dir_ / "small").c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a tiny tmpfs here: " << std::strerror(errno);
  }
  mounted_ = true;
  Spit(dir_ / "small/filler", std::string(12 * 1024, 'x'));  // one page is left
  std::string operands;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "document-with-a-long-name-" + std::to_string(i) + ".ow";
    Spit(dir_ / name, Letter("Text " + std::to_string(i)));
    operands += " " + name;
  }
  const std::string command =
      "OWCONVERT --jobs 1 --out-dir out --manifest small/m.jsonl" + operands;
  const ToolRun full = Run(command + " -q");
  EXPECT_EQ(full.status, 1);
  const std::string manifest = Slurp(dir_ / "small/m.jsonl");
  const auto lines = std::count(manifest.begin(), manifest.end(), '\n');
  ASSERT_GT(lines, 0);
  ASSERT_LT(lines, 30);
  EXPECT_EQ(manifest.back(), '\n');
  EXPECT_EQ(std::count(manifest.begin(), manifest.end(), '{'), lines);
  EXPECT_NE(full.err.find("owconvert: the manifest small/m.jsonl lacks " +
                          std::to_string(30 - lines) +
                          " entries it could not take; --resume converts their inputs "
                          "again\n"),
            std::string::npos)
      << full.err;

  fs::remove(dir_ / "small/filler");
  const ToolRun resumed = Run(command + " --resume");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  const std::string again = Slurp(dir_ / "small/m.jsonl");
  EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 30);
  EXPECT_NE(resumed.err.find("(" + std::to_string(lines) + " by an earlier run)"),
            std::string::npos)
      << resumed.err;
}

// Standard output that cannot take the text: a full device says so with
// status 1; a pipe whose reader has gone ends the tool by SIGPIPE or with
// status 1, never by a crash.
TEST_F(OwconvertBadInput, StandardOutputThatFailsOrCloses) {
  Spit(dir_ / "long.ow", LongLetter());
  const ToolRun full = Run("OWCONVERT long.ow >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("owconvert: long.ow: cannot write standard output"),
            std::string::npos)
      << full.err;

  // The tool's own status, taken inside the pipeline (128 + signal).
  const ToolRun closed =
      Run("(OWCONVERT long.ow; echo $? >status) | head -c 10 >/dev/null");
  const int status = std::stoi(Slurp(dir_ / "status"));
  EXPECT_TRUE(status == 1 || status == 128 + SIGPIPE)
      << "status " << status << ": " << closed.err;
}

// An output that names a FIFO or a device is written into, not replaced by
// a plain file.
TEST_F(OwconvertBadInput, OutputThatIsAFifoStaysOne) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  const ToolRun run =
      Run("timeout 10 cat fifo >received & OWCONVERT -o fifo good.ow; status=$?; wait; "
          "exit $status");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_EQ(Slurp(dir_ / "received"), Run("OWCONVERT good.ow").out);
}

}  // namespace
