// Output files that appear only when complete: a new file, a replaced one,
// one abandoned before it was committed, one whose name was taken while it
// was written, and a device written in place.
#include "atomic_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace {
namespace fs = std::filesystem;

using owtest::Listing;
using owtest::Slurp;
using owtest::Spit;

class AtomicOutputTest : public ::testing::Test {
 protected:
  owtest::ScratchDir scratch_{"atomic-output"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(AtomicOutputTest, TakesItsNameOnlyWhenCommitted) {
  const struct {
    const char* name;
    const char* before;  // the target's content before, or null for none
    bool commit;
    const char* after;  // the target's content after, or null for none
  } cases[] = {
      {"new file, committed", nullptr, true, "new"},
      {"new file, abandoned", nullptr, false, nullptr},
      {"existing file, committed", "old", true, "new"},
      {"existing file, abandoned", "old", false, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / "out.txt";
    fs::remove(target);
    if (c.before != nullptr) Spit(target, c.before);
    {
      std::string error;
      auto file = owtool::AtomicOutput::Create(target.string(), error);
      ASSERT_NE(file, nullptr) << error;
      file->stream() << "new";
      file->stream().flush();
      EXPECT_EQ(fs::exists(target), c.before != nullptr);
      if (c.before != nullptr) {
        EXPECT_EQ(Slurp(target), c.before);
      }
      if (c.commit) {
        EXPECT_EQ(file->Commit(), "");
      }
    }
    if (c.after == nullptr) {
      EXPECT_EQ(Listing(dir_), std::vector<std::string>{});
    } else {
      EXPECT_EQ(Listing(dir_), std::vector<std::string>{"out.txt"});
      EXPECT_EQ(Slurp(target), c.after);
    }
  }
}

// Another program creates the file while the output is being written: the
// output still replaces it, as it would have replaced it from the start.
TEST_F(AtomicOutputTest, ReplacesAFileThatAppearedMeanwhile) {
  const fs::path target = dir_ / "out.txt";
  std::string error;
  auto file = owtool::AtomicOutput::Create(target.string(), error);
  ASSERT_NE(file, nullptr) << error;
  file->stream() << "ours";
  Spit(target, "theirs");
  EXPECT_EQ(file->Commit(), "");
  EXPECT_EQ(Slurp(target), "ours");
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicOutputTest, WritesADeviceInPlace) {
  std::string error;
  auto file = owtool::AtomicOutput::Create("/dev/null", error);
  ASSERT_NE(file, nullptr) << error;
  file->stream() << "discarded";
  EXPECT_EQ(file->Commit(), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(AtomicOutputTest, NamesAMissingDirectoryOrCreatesIt) {
  const fs::path target = dir_ / "sub" / "out.txt";
  std::string error;
  EXPECT_EQ(owtool::AtomicOutput::Create(target.string(), error), nullptr);
  EXPECT_EQ(error, "cannot create " + target.string() + ": directory " +
                       target.parent_path().string() + " does not exist");

  auto file = owtool::AtomicOutput::Create(target.string(), error,
                                           owtool::AtomicOutput::Parents::kCreate);
  ASSERT_NE(file, nullptr) << error;
  file->stream() << "made";
  EXPECT_EQ(file->Commit(), "");
  EXPECT_EQ(Slurp(target), "made");
}

}  // namespace
