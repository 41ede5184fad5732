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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "owwrite/builder.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"

namespace {
namespace fs = std::filesystem;

using owtest::Letter;
using owtest::Listing;
using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;

// About 100 KB of text: more than the tiny file system holds.
std::string LongLetter() {
  owwrite::DocumentBuilder doc;
  for (int i = 0; i < 2000; ++i) {
    doc.Text("Line " + std::to_string(i) + " of a long letter that fills a small disk.");
    doc.ParagraphEnd();
  }
  return doc.Build();
}

const char kNobody[] = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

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

  // Root passes every permission check, so those tests run the tool as
  // nobody; false (with the test skipped) where that is impossible.
  bool CanRunUnprivileged() {
    if (geteuid() != 0) return true;
    return std::system((std::string(kNobody) + "true >/dev/null 2>&1").c_str()) == 0;
  }
  std::string Unprivileged() const { return geteuid() == 0 ? kNobody : ""; }

  owtest::ScratchDir scratch_{"owconvert-bad"};
  const fs::path dir_ = scratch_.path();
  bool mounted_ = false;
};

TEST_F(OwconvertBadInput, EachBadInputIsNamedAndTheOthersAreConverted) {
  const std::string expected = Run("OWCONVERT good.ow").out;
  ASSERT_NE(expected, "");
  Spit(dir_ / "empty.ow", "");
  fs::create_directories(dir_ / "folder.ow");
  fs::copy_file("/bin/ls", dir_ / "program.ow");
  std::string prose;
  while (prose.size() < 4000) prose += "Plain text that some other program wrote.\n";
  Spit(dir_ / "prose.ow", prose);
  // A document followed by zeros up to 4 GiB: it ends long before the zeros.
  fs::copy_file(dir_ / "good.ow", dir_ / "huge.ow");
  fs::resize_file(dir_ / "huge.ow", uint64_t{4} << 30);

  const ToolRun run =
      Run("OWCONVERT --out-dir out missing.ow folder.ow empty.ow program.ow prose.ow huge.ow "
          "good.ow");
  EXPECT_EQ(run.status, 1) << run.err;
  for (const char *line : {"owconvert: missing.ow: no such file\n",
                           "owconvert: folder.ow: is a directory",
                           "owconvert: empty.ow: empty file\n",
                           "owconvert: prose.ow: warning: no ruler end in the first 512 bytes"}) {
    EXPECT_NE(run.err.find(line), std::string::npos) << line << " missing in\n" << run.err;
  }
  EXPECT_EQ(Slurp(dir_ / "out/good.txt"), expected);
  EXPECT_EQ(Slurp(dir_ / "out/huge.txt"), expected);
  // Not documents at all: converted as far as the module reads them.
  EXPECT_TRUE(fs::exists(dir_ / "out/program.txt")) << run.err;
  EXPECT_EQ(Listing(dir_ / "out"),
            (std::vector<std::string>{"good.txt", "huge.txt", "program.txt", "prose.txt"}));
}

TEST_F(OwconvertBadInput, UnreadableInput) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "cannot run as an unprivileged user (setpriv)";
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
}

TEST_F(OwconvertBadInput, OutputDirectoryThatIsNotWritable) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "cannot run as an unprivileged user (setpriv)";
  fs::create_directories(dir_ / "locked");
  Spit(dir_ / "locked/good.txt", "older output\n");
  fs::permissions(dir_ / "locked", fs::perms::owner_all | fs::perms::group_exec |
                                       fs::perms::group_read | fs::perms::others_exec |
                                       fs::perms::others_read);
  for (const char *args : {"--out-dir locked good.ow", "-o locked/good.txt good.ow",
                           "--out-dir locked/sub good.ow"}) {
    SCOPED_TRACE(args);
    const ToolRun run = Run(Unprivileged() + "OWCONVERT " + args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(Listing(dir_ / "locked"), std::vector<std::string>{"good.txt"});
    EXPECT_EQ(Slurp(dir_ / "locked/good.txt"), "older output\n");
  }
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
  const ToolRun run = Run("OWCONVERT --out-dir small long.ow good.ow");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("owconvert: long.ow: cannot write small/long.txt: no space left on "
                         "device\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Slurp(dir_ / "small/long.txt"), "older output\n");
  EXPECT_EQ(Listing(dir_ / "small"), (std::vector<std::string>{"good.txt", "long.txt"}));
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
  EXPECT_TRUE(status == 1 || status == 128 + SIGPIPE) << "status " << status << ": " << closed.err;
}

// An output that names a FIFO or a device is written into, not replaced by
// a plain file.
TEST_F(OwconvertBadInput, OutputThatIsAFifoStaysOne) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  const ToolRun run = Run("timeout 10 cat fifo >received & OWCONVERT -o fifo good.ow; status=$?; wait; "
                         "exit $status");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_EQ(Slurp(dir_ / "received"), Run("OWCONVERT good.ow").out);
}

}  // namespace
