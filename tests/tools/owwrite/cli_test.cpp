// owwrite as users run it: the built binary in a fresh directory. An output
// that is the markup itself is refused, an input that cannot be read is
// reported (never taken as empty markup), and a terminal with no operand is
// told at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"
#include "tests/support/terminal.h"
#include "tests/support/tool_run.h"
#include "tests/support/unprivileged.h"

namespace {
namespace fs = std::filesystem;

using owtest::Listing;
using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;

constexpr char kMarkup[] = ".header\nHead\n.body\nHello\n";

class OwwriteCli : public ::testing::Test {
 protected:
  // Runs owwrite in the test directory; `tail` is appended to the shell
  // command (arguments, redirections), `as` put in front of it.
  ToolRun Write(const std::string& tail, const std::string& as = "") {
    return owtest::RunInDirectory(dir_, as + "'" OWWRITE_PATH "' " + tail);
  }

  // Runs owwrite, beside an older document, with `arguments` and expects
  // `message` with status 3, and nothing written. `as` goes in front of the
  // command (owtest::Unprivileged()).
  void ExpectReadError(const std::string& arguments, const std::string& message,
                       const std::string& as = "") {
    Spit(dir_ / "old.ow", "older document");
    const std::vector<std::string> before = Listing(dir_);
    const ToolRun run = Write(arguments, as);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(Listing(dir_), before);
    EXPECT_EQ(Slurp(dir_ / "old.ow"), "older document");
  }

  owtest::ScratchDir scratch_{"owwrite-cli"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(OwwriteCli, WritesTheDocumentBesideTheMarkupOrWhereToldTo) {
  Spit(dir_ / "m.owm", kMarkup);
  const ToolRun run = Write("m.owm");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string document = Slurp(dir_ / "m.ow");
  EXPECT_EQ(document.size(), 2048u);
  EXPECT_EQ(Write("-o - < m.owm | cat").out, document);
  EXPECT_EQ(Write("-o other.ow - < m.owm").status, 0);
  EXPECT_EQ(Slurp(dir_ / "other.ow"), document);
}

// The same file by device and inode, whatever name leads to it.
TEST_F(OwwriteCli, RefusesAnOutputThatIsItsOwnMarkup) {
  Spit(dir_ / "m.owm", kMarkup);
  fs::create_symlink("m.owm", dir_ / "link.owm");
  fs::create_hard_link(dir_ / "m.owm", dir_ / "hard.owm");
  const struct {
    const char* arguments;
    const char* output;
  } cases[] = {
      {"-o m.owm m.owm", "m.owm"},           {"-o link.owm m.owm", "link.owm"},
      {"-o m.owm link.owm", "m.owm"},        {"-o hard.owm m.owm", "hard.owm"},
      {"--output=m.owm - < m.owm", "m.owm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Write(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("owwrite: the output '") + c.output +
                           "' would replace the markup itself; nothing written\n");
    EXPECT_EQ(Slurp(dir_ / "m.owm"), kMarkup);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.owm"));
  }
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"hard.owm", "link.owm", "m.owm"}));
}

// A read error is reported with status 3, and nothing is written: neither a
// new document nor over an older one.
TEST_F(OwwriteCli, ReportsAnInputItCannotRead) {
  fs::create_directories(dir_ / "folder");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"folder", "owwrite: cannot read 'folder': is a directory\n"},
      {"-o old.ow folder", "owwrite: cannot read 'folder': is a directory\n"},
      {"-o old.ow - < folder", "owwrite: cannot read '<stdin>': is a directory\n"},
      {"-o old.ow missing.owm",
       "owwrite: cannot read 'missing.owm': no such file or directory\n"},
      {"'new\nline.owm'",
       "owwrite: cannot read $'new\\nline.owm': no such file or directory\n"},
      // The tool's own memory from address 0, which no process maps: the
      // read fails with EIO, as on a failing disk.
      {"-o old.ow /proc/self/mem",
       "owwrite: cannot read '/proc/self/mem': input/output error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ExpectReadError(c.arguments, c.message);
  }
}

// Permissions do not stop root, so the tool runs unprivileged.
TEST_F(OwwriteCli, ReportsAnInputItMayNotRead) {
  if (!owtest::CanRunUnprivileged()) {
    GTEST_SKIP() << "cannot run as an unprivileged user (setpriv)";
  }
  fs::permissions(dir_, fs::perms::all);  // reachable for nobody too
  Spit(dir_ / "secret.owm", kMarkup);
  fs::permissions(dir_ / "secret.owm", fs::perms::none);
  ExpectReadError("-o old.ow secret.owm",
                  "owwrite: cannot read 'secret.owm': permission denied\n",
                  owtest::Unprivileged());
}

// No operand, and standard input is a terminal: said at once (a tool
// waiting for input would be ended by timeout, status 124).
TEST_F(OwwriteCli, SaysAtOnceThatATerminalGivesNoInput) {
  const owtooltest::Terminal terminal;
  ASSERT_NE(terminal.path(), "") << "no pseudo-terminal";
  const ToolRun run = owtest::RunInDirectory(
      dir_, "timeout 10 '" OWWRITE_PATH "' -o out.ow < " + terminal.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no input given, and standard input is a terminal"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "out.ow"));
}

TEST_F(OwwriteCli, HelpPointsAtTheManualPages) {
  const ToolRun help = Write("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"owwrite-markup(5)", "owwrite(1)"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
