// owconvert: converts OfficeWriter documents to text, HTML, JSON or a trace
// of the filter's output calls.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "command_line.h"
#include "exit_codes.h"
#include "input_list.h"
#include "owhost/module.h"
#include "run_jobs.h"
#include "temporary_names.h"

namespace {

using namespace owconvert;

int UsageError(const std::string& message) {
  std::fprintf(stderr, "owconvert: %s\nTry 'owconvert --help' for more information.\n",
               message.c_str());
  return kExitUsage;
}

std::unique_ptr<owhost::Module> LoadModule(const Settings& settings) {
  try {
    return std::make_unique<owhost::Module>(settings.module_path);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "owconvert: cannot load the filter module: %s\n", error.what());
    return nullptr;
  }
}

int PrintVersion(const Settings& settings) {
  std::printf("owconvert %s\n", OW_VERSION);
  const auto module = LoadModule(settings);
  if (!module) return kExitFatal;
  std::printf("filter module %s, built %s %s\n", module->path().c_str(),
              module->BuildDate().c_str(), module->BuildTime().c_str());
  return kExitSuccess;
}

std::string Counted(std::size_t count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// After several operands: how many documents were converted, and how many
// directory operands gave none.
void PrintSummary(const Tally& tally, std::size_t jobs, Verbosity verbosity) {
  const bool all_good = tally.converted == jobs;
  if (jobs < 2 || (verbosity == Verbosity::kQuiet && all_good)) return;
  const std::size_t documents = tally.converted + tally.ended_early + tally.failed;
  std::string directories;
  if (tally.failed_directories > 0) {
    directories =
        "; " + Counted(tally.failed_directories, "directory operand") + " failed";
  }
  std::fprintf(stderr, "owconvert: %s: %zu converted, %zu ended early, %zu failed%s\n",
               Counted(documents, "document").c_str(), tally.converted, tally.ended_early,
               tally.failed, directories.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  owtool::RemoveTemporaryNamesOnTermination();
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(HelpText().c_str(), stdout);
      return kExitSuccess;
    case CommandLine::Action::kVersion:
      return PrintVersion(line.settings);
    case CommandLine::Action::kUsageError:
      return UsageError(line.error);
    case CommandLine::Action::kConvert:
      break;
  }
  const Settings& settings = line.settings;
  const InputList inputs = ListInputs(settings);
  if (!inputs.usage_error.empty()) return UsageError(inputs.usage_error);

  const auto module = LoadModule(settings);
  if (!module) return kExitFatal;
  const Tally tally = RunJobs(*module, inputs.jobs, settings);
  PrintSummary(tally, inputs.jobs.size(), settings.verbosity);
  return tally.converted == inputs.jobs.size() ? kExitSuccess : kExitPartial;
}
