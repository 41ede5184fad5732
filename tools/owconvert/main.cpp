// owconvert: converts OfficeWriter documents to text, HTML, JSON or a trace
// of the filter's output calls.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "command_line.h"
#include "exit_codes.h"
#include "input_list.h"
#include "manifest.h"
#include "owhost/module.h"
#include "run_jobs.h"
#include "temporary_names.h"

namespace {

using namespace owconvert;

// Prints the message with the program's name before it, so callers pass the bare reason and return
// the result as the exit code.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "owconvert: %s\nTry 'owconvert --help' for more information.\n",
               message.c_str());
  return kExitUsage;
}

// An exception from the module's constructor ends here as a message and a null pointer, so callers
// need only test for null and return kExitFatal.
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
  // The program's own version is printed by now, so it is shown even when the module does not
  // load.
  if (!module) return kExitFatal;
  std::printf("filter module %s, built %s %s\n", module->path().c_str(),
              module->BuildDate().c_str(), module->BuildTime().c_str());
  return kExitSuccess;
}

// The plural just adds an "s", so `thing` must be a noun that takes one: 1 gives "1 file", 0 gives
// "0 files".
std::string Counted(std::size_t count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// After several inputs: how many documents were converted, how many files
// were skipped, and how many directory operands gave none.
void PrintSummary(const Tally& tally, std::size_t operands, Verbosity verbosity) {
  // Skipped and refused files are inputs but not documents: 3 converted, 1 failed and 2 skipped
  // make 4 documents and 6 inputs.
  const std::size_t documents = tally.converted + tally.ended_early + tally.failed;
  const std::size_t inputs = documents + tally.skipped + tally.refused;
  const bool all_good =
      documents == tally.converted && tally.refused == 0 && tally.failed_directories == 0;
  // One operand that gave a single input needs no summary, but one archive or directory that gave
  // several does. Quiet drops the summary only when nothing went wrong; skipped files do not count
  // as wrong, refused ones do.
  if ((operands < 2 && inputs < 2) || (verbosity == Verbosity::kQuiet && all_good))
    return;
  std::string extra;
  if (tally.done_before > 0)
    extra += " (" + std::to_string(tally.done_before) + " by an earlier run)";
  if (tally.skipped + tally.refused > 0) {
    extra += "; " + Counted(tally.skipped + tally.refused, "file") + " skipped";
  }
  if (tally.failed_directories > 0) {
    extra += "; " + Counted(tally.failed_directories, "directory operand") + " failed";
  }
  std::fprintf(stderr, "owconvert: %s: %zu converted, %zu ended early, %zu failed%s\n",
               Counted(documents, "document").c_str(), tally.converted, tally.ended_early,
               tally.failed, extra.c_str());
}

// The inner call must be qualified, since this function's own name would otherwise hide the one in
// owconvert.
int MergeManifests(const CommandLine& line) {
  if (std::string error = owconvert::MergeManifests(line.merged_manifest, line.manifests);
      !error.empty()) {
    std::fprintf(stderr, "owconvert: %s\n", error.c_str());
    return kExitPartial;
  }
  return kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any work that could leave a temporary name behind.
  owtool::RemoveTemporaryNamesOnTermination();
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(HelpText().c_str(), stdout);
      return kExitSuccess;
    case CommandLine::Action::kVersion:
      return PrintVersion(line.settings);
    case CommandLine::Action::kMergeManifests:
      return MergeManifests(line);
    case CommandLine::Action::kUsageError:
      return UsageError(line.error);
    case CommandLine::Action::kConvert:
      break;
  }
  const Settings& settings = line.settings;
  const InputList inputs = ListInputs(settings);
  // Some usage errors show only once the operands are listed; they are reported before the module
  // is loaded.
  if (!inputs.usage_error.empty()) return UsageError(inputs.usage_error);

  const auto module = LoadModule(settings);
  if (!module) return kExitFatal;
  const Tally tally = RunJobs(*module, inputs.jobs, settings);
  // A manifest error ends the run without the summary.
  if (!tally.manifest_error.empty()) {
    std::fprintf(stderr, "owconvert: %s\n", tally.manifest_error.c_str());
    return kExitPartial;
  }
  // With detection the exit code rests on the verdicts and the directories alone, and no summary
  // is printed.
  if (settings.detect) {
    return tally.not_documents == 0 && tally.failed_directories == 0 ? kExitSuccess
                                                                     : kExitPartial;
  }
  PrintSummary(tally, inputs.jobs.size(), settings.verbosity);
  if (!tally.manifest_incomplete.empty())
    std::fprintf(stderr, "owconvert: %s\n", tally.manifest_incomplete.c_str());
  // Skipped inputs leave the run successful, while a manifest that lacks entries does not, even if
  // every input converted.
  const bool all_good = tally.ended_early == 0 && tally.failed == 0 &&
                        tally.refused == 0 && tally.failed_directories == 0 &&
                        tally.manifest_incomplete.empty();
  return all_good ? kExitSuccess : kExitPartial;
}
