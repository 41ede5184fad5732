// What a run wrote below a folder, to compare runs.
#ifndef TESTS_TOOLS_ARCHIVES_OUTPUT_TREE_H
#define TESTS_TOOLS_ARCHIVES_OUTPUT_TREE_H

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/scratch_files.h"

namespace owtest {

// Every regular file below `dir` with its contents, by relative path.
inline std::map<std::string, std::string> Tree(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(dir).string()] = Slurp(entry.path());
  }
  return files;
}

}  // namespace owtest

#endif  // TESTS_TOOLS_ARCHIVES_OUTPUT_TREE_H
