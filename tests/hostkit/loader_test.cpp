// Loading the module: default location, errors that name what is missing,
// the entry table and the build stamp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "owhost/module.h"
#include "support/test_documents.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Turns the outcome of a load into a string the matchers can search. A successful load gives
// "loaded", which none of the expected substrings match, so the test fails showing that word. Only
// ModuleError is caught; another exception type escapes and fails the calling test.
std::string LoadError(const std::string& path) {
  try {
    owhost::Module module(path);
  } catch (const owhost::ModuleError& e) {
    return e.what();
  }
  return "loaded";
}

TEST(ModuleLoader, DefaultPathIsTheModuleBesideTheKit) {
  EXPECT_EQ(owhost::Module::DefaultPath(), OWHOST_TEST_MODULE_PATH);
  owhost::Module module;
  EXPECT_NE(module.entry().stream_read, nullptr);
}

TEST(ModuleLoader, MissingFileIsNamed) {
  EXPECT_THAT(
      LoadError("/nonexistent/libowfilter.so.1"),
      AllOf(HasSubstr("/nonexistent/libowfilter.so.1"), HasSubstr("No such file")));
}

// Here the message must carry both the file's path and the export, so a reader can tell which
// module lacks what.
TEST(ModuleLoader, MissingExportIsNamed) {
  EXPECT_THAT(LoadError(OWHOST_TEST_FAKE_MODULE_PATH),
              AllOf(HasSubstr(OWHOST_TEST_FAKE_MODULE_PATH), HasSubstr("VwFreeProc")));
}

TEST(ModuleLoader, EntryTableMatchesTheExports) {
  const owhost::Module& module = hostkit_test::TestModule();
  EXPECT_EQ(module.entry_table()[OW_SLOT_STREAM_READ], module.FindSymbol("VwStreamRead"));
  EXPECT_EQ(module.entry_table()[OW_SLOT_DUMMY_14], module.FindSymbol("SODummy"));
  EXPECT_EQ(module.entry_table()[OW_SLOT_DO_SPECIAL], module.FindSymbol("VwDoSpecial"));
  // Slots from 19 to the end of the table have to stay null; the slot number in the message tells
  // which one was filled.
  for (int slot = 19; slot < OW_ENTRY_TABLE_SLOTS; ++slot) {
    EXPECT_EQ(module.entry_table()[slot], nullptr) << "slot " << slot;
  }
}

TEST(ModuleLoader, BuildStampHasItsForm) {
  const owhost::Module& module = hostkit_test::TestModule();
  // regex_match needs the whole string to fit. The day is two places wide and padded with a space,
  // so "Jan  5 2024" passes and "Jan 5 2024" does not.
  EXPECT_TRUE(std::regex_match(module.BuildDate(),
                               std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}")))
      << module.BuildDate();
  EXPECT_TRUE(std::regex_match(module.BuildTime(),
                               std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
      << module.BuildTime();
}

}  // namespace
