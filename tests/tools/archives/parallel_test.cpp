// The recipes of docs/distributed.md run with GNU parallel over two
// stand-in hosts: parallel's --ssh is a small script that runs each command
// in a directory of its own for each host (its login directory), so files
// reach the "hosts" without shared storage only through --transferfile and
// come back through --return, and with it through --workdir. The outputs
// and the merged manifest equal those of one run on one machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "owwrite/generator.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/tools/archives/output_tree.h"

namespace {
namespace fs = std::filesystem;

using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;
using owtest::Tree;

std::string WithoutTimes(std::string manifest) {
  return std::regex_replace(manifest, std::regex(",\"seconds\":[0-9.]+"), "");
}

class OwconvertParallel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v parallel >/dev/null && command -v rsync >/dev/null") !=
        0) {
      GTEST_SKIP() << "GNU parallel or rsync is not installed (scripts/install-deps.sh "
                      "installs them)";
    }
    for (int i = 0; i < 12; ++i) {
      const auto kind = static_cast<owwrite::DocumentKind>(i % 4);
      const fs::path path = dir_ / "backup" / ("d" + std::to_string(i % 3)) /
                            ("doc " + std::to_string(i) + ".ow");
      Spit(path, owwrite::GenerateDocument({kind, 3000u + 500u * i, uint64_t(i + 1)}));
      // Whole seconds: rsync carries modification times to the second.
      const struct timespec times[2] = {{1700000000 + i, 0}, {1700000000 + i, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    fs::create_directories(dir_ / "hosts/h1");
    fs::create_directories(dir_ / "hosts/h2");
    Spit(dir_ / "fake-ssh",
         "#!/bin/sh\n"
         "# ssh stand-in: a host is a directory, and the command runs in it\n"
         "# with the HOME and SHELL a login sets (parallel runs jobs in $SHELL).\n"
         "while [ $# -gt 0 ]; do case $1 in -*) shift ;; *) break ;; esac; done\n"
         "host=$1; shift\n"
         "[ \"${1-}\" = -- ] && shift\n"
         "echo \"$host\" >> '" +
             (dir_ / "logins").string() +
             "'\n"
             "cd '" +
             (dir_ / "hosts").string() +
             "'/\"$host\" || exit 255\n"
             "HOME=$PWD SHELL=/bin/sh exec sh -c \"$*\"\n");
    fs::permissions(dir_ / "fake-ssh", fs::perms::owner_all);

    const ToolRun single = owtest::RunInDirectory(
        dir_, "find backup -type f | sort > list && " + owconvert_ +
                  " -q --files-from list --out-dir single --manifest single.jsonl");
    ASSERT_EQ(single.status, 0) << single.err;
  }

  // The outputs below out/ and the merged manifest are those of the run on
  // one machine, and the jobs ran on both hosts.
  void ExpectAsOneMachine() {
    EXPECT_EQ(Tree(dir_ / "out"), Tree(dir_ / "single"));
    EXPECT_EQ(Tree(dir_ / "out").size(), 12u);
    // The same entries, each input once (merging keeps the order of first
    // appearance, so both are sorted first).
    const auto sorted = [](const std::string& text) {
      std::multiset<std::string> lines;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) lines.insert(line);
      return lines;
    };
    EXPECT_EQ(sorted(WithoutTimes(Slurp(dir_ / "manifest.jsonl"))),
              sorted(std::regex_replace(WithoutTimes(Slurp(dir_ / "single.jsonl")),
                                        std::regex("\"output\":\"single/"),
                                        "\"output\":\"out/")));
    const std::string logins = Slurp(dir_ / "logins");
    EXPECT_NE(logins.find("h1\n"), std::string::npos) << logins;
    EXPECT_NE(logins.find("h2\n"), std::string::npos) << logins;
  }

  owtest::ScratchDir scratch_{"owconvert-parallel"};
  const fs::path dir_ = scratch_.path();
  const std::string owconvert_ = "'" OWCONVERT_PATH "'";
};

// Without shared storage: files reach the hosts only through
// --transferfile and come back through --return.
TEST_F(OwconvertParallel, TheRecipeOverTwoHostsEqualsOneMachine) {
  const ToolRun spread = owtest::RunInDirectory(
      dir_,
      "parallel --ssh \"$PWD/fake-ssh\" --sshlogin 2/h1,2/h2 --workdir ... -N 5 "
      "--transferfile {} --return out --return manifest-{#}.jsonl --cleanup "
      "--rsync-opts -rlDzRt \"printf '%s\\n' {} | " +
          owconvert_ +
          " -q --files-from - --out-dir out --manifest manifest-{#}.jsonl\" < list && " +
          owconvert_ + " --merge-manifests manifest.jsonl manifest-*.jsonl");
  ASSERT_EQ(spread.status, 0) << spread.err;
  ExpectAsOneMachine();
  EXPECT_TRUE(Tree(dir_ / "hosts").empty());  // --cleanup left nothing behind
}

// With shared storage: every host sees the folder at the same path
// (--workdir), and each job takes a slice of the list on its standard
// input (--pipe).
TEST_F(OwconvertParallel, TheSharedStorageRecipeOverTwoHostsEqualsOneMachine) {
  const ToolRun spread = owtest::RunInDirectory(
      dir_,
      "parallel --pipe -N 5 --ssh \"$PWD/fake-ssh\" --sshlogin 2/h1,2/h2 "
      "--workdir \"$PWD\" " +
          owconvert_ +
          " -q --files-from - --out-dir out --manifest manifest-{#}.jsonl < list && " +
          owconvert_ + " --merge-manifests manifest.jsonl manifest-*.jsonl");
  ASSERT_EQ(spread.status, 0) << spread.err;
  ExpectAsOneMachine();
  EXPECT_TRUE(Tree(dir_ / "hosts").empty());  // the jobs ran in the shared folder
}

}  // namespace
