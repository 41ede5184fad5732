// The options and operands of owconvert.
#ifndef OWCONVERT_COMMAND_LINE_H
#define OWCONVERT_COMMAND_LINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "owrender/renderer.h"

namespace owconvert {

enum class Verbosity { kQuiet, kNormal, kVerbose };

// Bounds on what an archive may make the converter read, against archives
// made to exhaust it.
struct ArchiveLimits {
  uint64_t member_size = uint64_t{256} << 20;  // one member, held in memory
  uint64_t unpacked = uint64_t{16} << 30;      // all members of one archive
  uint64_t ratio = 1000;                       // unpacked size to the archive's size
  uint64_t entries = 1'000'000;                // members of one archive
  unsigned depth = 1;  // levels of archives inside archives that are opened
};

struct Settings {
  owrender::Format format = owrender::Format::kText;
  owrender::RenderOptions render;
  std::string output;   // -o: one output file ("-": standard output)
  std::string out_dir;  // --out-dir
  bool recursive = false;
  unsigned jobs = 0;        // 0: one per processor
  uint32_t buffer_kb = 64;  // the filter's read buffer: one read() per 64 KB
  std::string module_path;  // empty: the module beside the host kit
  Verbosity verbosity = Verbosity::kNormal;
  std::vector<std::string> inputs;  // files, directories, "-" for stdin
  std::string files_from;           // --files-from: a list of inputs ("-": stdin)
  bool null_separated = false;      // -0: that list's names end with NUL
  bool detect = false;              // --detect: print verdicts, convert nothing
  bool strict = false;              // --strict: convert only documents
  std::string manifest;             // --manifest FILE.jsonl
  bool resume = false;              // --resume: skip what the manifest has done
  ArchiveLimits limits;
};

struct CommandLine {
  enum class Action { kConvert, kMergeManifests, kHelp, kVersion, kUsageError };
  Action action = Action::kConvert;
  Settings settings;
  std::string error;  // for kUsageError
  // kMergeManifests: the merged manifest and the manifests merged.
  std::string merged_manifest;
  std::vector<std::string> manifests;
};

CommandLine ParseCommandLine(int argc, char** argv);

// The --help text.
std::string HelpText();

}  // namespace owconvert

#endif  // OWCONVERT_COMMAND_LINE_H
