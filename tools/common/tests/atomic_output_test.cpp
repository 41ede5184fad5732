// Output files that appear only when complete: a new file, a replaced one,
// one abandoned before it was committed, one whose name was taken while it
// was written, and a device written in place.
#include "atomic_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Spit(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class AtomicOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("atomic-output-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(AtomicOutputTest, TakesItsNameOnlyWhenCommitted) {
  const struct {
    const char* name;
    const char* before;   // the target's content before, or null for none
    bool commit;
    const char* after;    // the target's content after, or null for none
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
      EXPECT_EQ(Entries(dir_), std::vector<std::string>{});
    } else {
      EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.txt"});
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
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.txt"});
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
  EXPECT_EQ(error, "cannot create " + target.string() + ": No such file or directory");

  auto file = owtool::AtomicOutput::Create(target.string(), error,
                                           owtool::AtomicOutput::Parents::kCreate);
  ASSERT_NE(file, nullptr) << error;
  file->stream() << "made";
  EXPECT_EQ(file->Commit(), "");
  EXPECT_EQ(Slurp(target), "made");
}

}  // namespace
