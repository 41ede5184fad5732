// The output files of both tools, as users meet them: run as processes, each
// case once with owconvert and once with owwrite. A replaced file keeps its
// mode, owner and the link that leads to it; a read-only one is not
// replaced; missing directories are not made; and a tool ended by a signal
// at any point leaves the older output as it was and no temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "owwrite/generator.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/unprivileged.h"

namespace {
namespace fs = std::filesystem;

using owtest::Listing;
using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;

constexpr char kMarkup[] = ".header\nHead\n.body\nHello\n";

// Inputs that keep a tool busy for a while, so that it can be caught
// reading and writing: a 16 MB document; 1 MB of markup whose document
// grows to 16 MB.
std::string LargeDocument() {
  owwrite::GeneratorOptions options;
  options.size = std::size_t{16} << 20;
  return owwrite::GenerateDocument(options);
}

std::string LargeMarkup() {
  std::string markup;
  for (int line = 0; markup.size() < (std::size_t{1} << 20); ++line) {
    markup +=
        "Line " + std::to_string(line) + " of a long letter, with {b}bold{b} words.\n";
  }
  return markup + ".at 16777000 00\n";
}

// A tool with the input it writes an output from.
struct Tool {
  const char* name;
  const char* path;
  const char* input;
  int cannot_write_status;  // exit status when the output cannot be written
  std::string (*large_input)();
};

const Tool kTools[] = {
    {"owconvert", OWCONVERT_PATH, "in.ow", 1, LargeDocument},
    {"owwrite", OWWRITE_PATH, "in.owm", 3, LargeMarkup},
};

class OutputFiles : public ::testing::TestWithParam<Tool> {
 protected:
  void SetUp() override {
    Spit(dir_ / "in.owm", kMarkup);
    ASSERT_EQ(Write("in.ow", "in.owm", OWWRITE_PATH).status, 0);
    ASSERT_EQ(Write("fresh", GetParam().input).status, 0);
    fresh_ = Slurp(dir_ / "fresh");
    fs::remove(dir_ / "fresh");
  }

  ToolRun Write(const std::string& output, const std::string& input,
                const char* tool = nullptr) {
    return owtest::RunInDirectory(dir_, std::string("'") +
                                            (tool ? tool : GetParam().path) + "' -o '" +
                                            output + "' '" + input + "'");
  }
  ToolRun Write(const std::string& output) { return Write(output, GetParam().input); }

  owtest::ScratchDir scratch_{"output-files"};
  const fs::path dir_ = scratch_.path();
  std::string fresh_;  // what the tool writes from its input
};

void PrintTo(const Tool& tool, std::ostream* out) { *out << tool.name; }

std::string ToolName(const ::testing::TestParamInfo<Tool>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(BothTools, OutputFiles, ::testing::ValuesIn(kTools), ToolName);

fs::perms Mode(const fs::path& path) { return fs::status(path).permissions(); }

constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;

TEST_P(OutputFiles, AReplacedFileKeepsItsModeOwnerAndTheLinkToIt) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> before;  // given the directory
    const char* written;  // the file that must hold the new output
    std::function<void(const fs::path&)> check;
  } cases[] = {
      {"a private file stays private",
       [](const fs::path& dir) {
         Spit(dir / "out", "old");
         fs::permissions(dir / "out", kPrivate);
       },
       "out", [](const fs::path& dir) { EXPECT_EQ(Mode(dir / "out"), kPrivate); }},
      {"a symbolic link stays, and the file it leads to is replaced",
       [](const fs::path& dir) {
         Spit(dir / "sub/real", "old");
         fs::permissions(dir / "sub/real", kPrivate);
         fs::create_symlink("sub/real", dir / "out");
       },
       "sub/real",
       [](const fs::path& dir) {
         EXPECT_EQ(fs::read_symlink(dir / "out"), "sub/real");
         EXPECT_EQ(Mode(dir / "sub/real"), kPrivate);
         EXPECT_EQ(Listing(dir / "sub"), std::vector<std::string>{"real"});
       }},
      {"a dangling link makes the file it names",
       [](const fs::path& dir) { fs::create_symlink("made", dir / "out"); }, "made",
       [](const fs::path& dir) { EXPECT_EQ(fs::read_symlink(dir / "out"), "made"); }},
      {"a file of another owner keeps its owner (when root replaces it)",
       [](const fs::path& dir) {
         Spit(dir / "out", "old");
         if (geteuid() == 0) {
           ASSERT_EQ(chown((dir / "out").c_str(), 65534, 65534), 0);
         }
       },
       "out",
       [](const fs::path& dir) {
         struct stat info {};
         ASSERT_EQ(stat((dir / "out").c_str(), &info), 0);
         EXPECT_EQ(info.st_uid, geteuid() == 0 ? 65534u : geteuid());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = dir_ / "case";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Spit(dir / GetParam().input, Slurp(dir_ / GetParam().input));
    c.before(dir);
    const ToolRun run = owtest::RunInDirectory(
        dir, std::string("'") + GetParam().path + "' -o out " + GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(dir / c.written), fresh_);
    c.check(dir);
    for (const std::string& name : Listing(dir)) {
      EXPECT_NE(name.front(), '.') << "left behind: " << name;
    }
  }
}

// The same rule for both tools: -o writes into a directory that exists.
TEST_P(OutputFiles, AMissingDirectoryOfTheOutputIsNotMade) {
  const ToolRun run = Write("nodir/out");
  EXPECT_EQ(run.status, GetParam().cannot_write_status);
  EXPECT_NE(run.err.find("cannot create nodir/out: directory nodir does not exist\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "nodir"));
}

// A file its owner made read-only is not replaced, although its directory
// would let a rename replace it. Permissions do not stop root, so the tool
// runs unprivileged, as the file's owner.
TEST_P(OutputFiles, AReadOnlyFileIsNotReplaced) {
  if (!owtest::CanRunUnprivileged()) {
    GTEST_SKIP() << "cannot run as an unprivileged user (setpriv)";
  }
  fs::permissions(dir_, fs::perms::all);  // reachable for nobody too
  Spit(dir_ / "out", "old");
  fs::permissions(dir_ / "out",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (geteuid() == 0) {
    ASSERT_EQ(chown((dir_ / "out").c_str(), 65534, 65534), 0);
  }
  const std::vector<std::string> before = Listing(dir_);
  const ToolRun run =
      owtest::RunInDirectory(dir_, owtest::Unprivileged() + "'" + GetParam().path +
                                       "' -o out " + GetParam().input);
  EXPECT_EQ(run.status, GetParam().cannot_write_status);
  EXPECT_NE(run.err.find("cannot write out: permission denied\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(Slurp(dir_ / "out"), "old");
  EXPECT_EQ(Listing(dir_), before);
}

// A tool run as a child process, with nothing on its standard streams.
class Child {
 public:
  Child(const fs::path& dir, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // Signals the test runner was started with ignored or blocked must
      // reach the tool.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::freopen("/dev/null", "r", stdin);
      std::freopen("/dev/null", "w", stdout);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }

  // Stops the child at a moment when one of its open files is `wanted`
  // (given what /proc shows the file as); false if it ended first.
  bool StopWhenOpen(const std::function<bool(const std::string&)>& wanted) {
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        status_ = status;
        return false;
      }
      if (!HasOpen(wanted)) continue;
      kill(pid_, SIGSTOP);
      waitpid(pid_, &status, WUNTRACED);
      if (HasOpen(wanted)) return true;
      kill(pid_, SIGCONT);
    }
  }

  void Signal(int signal_number) { kill(pid_, signal_number); }
  void Continue() { kill(pid_, SIGCONT); }

  int Wait() {
    if (!reaped_) {
      waitpid(pid_, &status_, 0);
      reaped_ = true;
    }
    return status_;
  }

 private:
  bool HasOpen(const std::function<bool(const std::string&)>& wanted) const {
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
      std::error_code gone;
      const fs::path target = fs::read_symlink(entry.path(), gone);
      if (!gone && wanted(target.string())) return true;
    }
    return false;
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// SIGINT, SIGTERM or SIGHUP while the tool reads its input, while it writes
// the output that is to replace an older one, and twice (a second Ctrl-C).
// Each time the tool ends by the signal (the shell reports 128 + its
// number), the older output is intact, and no temporary file remains.
TEST_P(OutputFiles, ASignalLeavesTheOlderOutputAndNoTemporaryFile) {
  const std::string input = dir_ / "large";
  Spit(input, GetParam().large_input());
  const std::string out_dir = (dir_ / "out").string();
  fs::create_directories(out_dir);
  const std::string output = out_dir + "/kept.txt";

  const auto reading = [&](const std::string& open) { return open == input; };
  const auto writing = [&](const std::string& open) {
    // An unnamed file shows as DIR/#INODE (deleted), a named one by its name.
    return open.starts_with(out_dir + "/#") || open.starts_with(out_dir + "/.kept.txt.");
  };
  const struct {
    const char* moment;
    std::function<bool(const std::string&)> when;
    int times;
  } moments[] = {
      {"reading the input", reading, 1},
      {"writing the output", writing, 1},
      {"writing the output, signalled twice", writing, 2},
  };
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const auto& m : moments) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + " while " + m.moment);
      // On a busy machine the test may look too late and see the tool
      // complete, replacing the output as it should: then it runs again.
      std::unique_ptr<Child> tool;
      for (int attempt = 0; attempt < 10 && tool == nullptr; ++attempt) {
        Spit(output, "older output\n");
        tool = std::make_unique<Child>(
            dir_, std::vector<std::string>{GetParam().path, "-o", output, input});
        if (!tool->StopWhenOpen(m.when)) {
          EXPECT_EQ(tool->Wait(), 0);
          tool.reset();
        }
      }
      ASSERT_NE(tool, nullptr) << "the tool ended before that moment, ten times";
      // The second signal comes once the tool runs again, as the first is
      // being handled (two sent to a stopped process would merge into one).
      for (int k = 0; k < m.times; ++k) {
        tool->Signal(signal_number);
        tool->Continue();
      }
      const int status = tool->Wait();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
          << "status " << status;
      EXPECT_EQ(Listing(out_dir), std::vector<std::string>{"kept.txt"});
      EXPECT_EQ(Slurp(output), "older output\n");
    }
  }
}

}  // namespace
