// The options and operands of owconvert.
#ifndef OWCONVERT_COMMAND_LINE_H
#define OWCONVERT_COMMAND_LINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "owrender/renderer.h"

namespace owconvert {

enum class Verbosity { kQuiet, kNormal, kVerbose };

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
};

struct CommandLine {
  enum class Action { kConvert, kHelp, kVersion, kUsageError };
  Action action = Action::kConvert;
  Settings settings;
  std::string error;  // for kUsageError
};

CommandLine ParseCommandLine(int argc, char** argv);

// The --help text.
std::string HelpText();

}  // namespace owconvert

#endif  // OWCONVERT_COMMAND_LINE_H
