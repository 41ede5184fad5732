/*
 * Builds one list of encoded documents in memory and hands the same list to each caller by const
 * reference. Load parses the markup examples and appends the generated documents, then Samples
 * applies the environment filter, so a filter can name either sort. Problems are recorded as test
 * failures and not thrown. ReportFigure stands apart and shares no state with the list.
 */
#include "tests/fault/sample_documents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "owwrite/generator.h"
#include "owwrite/markup.h"
#include "tests/support/scratch_files.h"

namespace owfault {
namespace {

std::vector<Sample> Load() {
  std::vector<Sample> samples;
  for (const auto& entry : std::filesystem::directory_iterator(OW_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".owm") continue;
    const owwrite::MarkupResult result =
        owwrite::ParseMarkup(owtest::Slurp(entry.path()));
    if (!result.ok()) {
      ADD_FAILURE() << entry.path() << ": " << result.error->ToString();
      continue;
    }
    // The name is the file name without its extension, so memo.owm is selected as "memo" in
    // OW_FAULT_SAMPLES.
    samples.push_back(
        {entry.path().stem().string(),
         std::vector<uint8_t>(result.document.begin(), result.document.end())});
  }
  const std::pair<const char*, owwrite::DocumentKind> kinds[] = {
      {"generated tabs", owwrite::DocumentKind::kTabs},
      {"generated attributes", owwrite::DocumentKind::kAttributes},
      {"generated rulers", owwrite::DocumentKind::kRulers}};
  for (const auto& [name, kind] : kinds) {
    const std::string bytes =
        owwrite::GenerateDocument({.kind = kind, .size = 3000, .seed = 3});
    samples.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  }
  return samples;
}

}  // namespace

const std::vector<Sample>& Samples() {
  // The lambda runs once, on the first call, so load failures are charged to whichever test asks
  // first, and a later change of the variable has no effect.
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> all = Load();
    // OW_FAULT_SAMPLES=memo,letter walks only those (slow runs: valgrind).
    const char* only = std::getenv("OW_FAULT_SAMPLES");
    if (only == nullptr) return all;
    // Commas at both ends make whole names match: "memo,letter" becomes ",memo,letter,", which
    // holds ",memo," but not ",mem,". Spaces count, so "memo, letter" does not select letter.
    const std::string wanted = "," + std::string(only) + ",";
    std::erase_if(all, [&](const Sample& s) {
      return wanted.find("," + s.name + ",") == std::string::npos;
    });
    // With an empty list the loops over samples would pass without testing anything.
    if (all.empty()) ADD_FAILURE() << "OW_FAULT_SAMPLES=" << only << " names no sample";
    return all;
  }();
  return samples;
}

void ReportFigure(const std::string& key, const std::string& what, uint64_t value) {
  testing::Test::RecordProperty(key, std::to_string(value));
  std::cout << "[ figure   ] " << what << ": " << value << "\n";
}

}  // namespace owfault
