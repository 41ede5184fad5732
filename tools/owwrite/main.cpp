// owwrite: turns OfficeWriter markup into an OfficeWriter document.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <memory>
#include <string_view>

#include "atomic_output.h"
#include "owwrite/markup.h"
#include "temporary_names.h"

namespace {

// Exit codes, as the manual page documents them.
constexpr int kExitOk = 0;
constexpr int kExitBadMarkup = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIo = 3;

constexpr std::string_view kUsage =
    "Usage: owwrite [-o OUT] [FILE|-]\n"
    "Translate OfficeWriter markup into an OfficeWriter document (.ow).\n"
    "\n"
    "  FILE          markup to read; '-' or none reads standard input\n"
    "  -o, --output OUT\n"
    "                document to write; '-' writes standard output. Default:\n"
    "                FILE with .owm replaced by .ow, or standard output when\n"
    "                reading standard input\n"
    "  -h, --help    show this help and exit\n"
    "      --version show the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 the markup has an error, 2 bad usage,\n"
    "3 the input could not be read or the output not written.\n"
    "The markup is described in owwrite(1).\n";

struct Options {
  std::string input = "-";
  std::optional<std::string> output;
};

int UsageError(const std::string& message) {
  std::cerr << "owwrite: " << message << "; try 'owwrite --help'\n";
  return kExitUsage;
}

// Parses the command line; returns an exit code when there is nothing more
// to do (help, version, usage error).
std::optional<int> ParseArguments(int argc, char** argv, Options& options) {
  bool have_input = false;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && (arg == "-h" || arg == "--help")) {
      std::cout << kUsage;
      return kExitOk;
    }
    if (!options_done && arg == "--version") {
      std::cout << "owwrite " OW_VERSION "\n";
      return kExitOk;
    }
    if (!options_done && (arg == "-o" || arg == "--output")) {
      if (i + 1 == argc) return UsageError("option '" + std::string(arg) + "' needs a file");
      options.output = argv[++i];
    } else if (!options_done && arg.starts_with("--output=")) {
      options.output = std::string(arg.substr(9));
    } else if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (have_input) {
      return UsageError("more than one input file");
    } else {
      options.input = arg;
      have_input = true;
    }
  }
  if (options.output && options.output->empty()) return UsageError("empty output name");
  return std::nullopt;
}

std::string DefaultOutput(const std::string& input) {
  if (input == "-") return "-";
  if (input.ends_with(".owm")) return input.substr(0, input.size() - 1);
  return input + ".ow";
}

bool ReadInput(const std::string& input, std::string& text) {
  if (input == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return !std::cin.bad();
  }
  std::ifstream file(input, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = std::move(contents).str();
  return !file.bad();
}

int WriteStandardOutput(std::string_view bytes) {
  if (isatty(STDOUT_FILENO)) {
    std::cerr << "owwrite: not writing a binary document to a terminal; use -o FILE\n";
    return kExitUsage;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    std::cerr << "owwrite: cannot write standard output: " << std::strerror(errno) << "\n";
    return kExitIo;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  owtool::RemoveTemporaryNamesOnTermination();
  Options options;
  if (const std::optional<int> done = ParseArguments(argc, argv, options)) return *done;
  const std::string input_name = options.input == "-" ? "<stdin>" : options.input;

  std::string markup;
  if (!ReadInput(options.input, markup)) {
    std::cerr << "owwrite: cannot read '" << input_name << "': " << std::strerror(errno)
              << "\n";
    return kExitIo;
  }
  const owwrite::MarkupResult result = owwrite::ParseMarkup(markup);
  if (!result.ok()) {
    std::cerr << "owwrite: " << input_name << ":" << result.error->ToString() << "\n";
    return kExitBadMarkup;
  }

  const std::string output = options.output.value_or(DefaultOutput(options.input));
  if (output == "-") return WriteStandardOutput(result.document);
  std::string error;
  std::unique_ptr<owtool::AtomicOutput> file = owtool::AtomicOutput::Create(output, error);
  if (file != nullptr) {
    file->stream().write(result.document.data(),
                         static_cast<std::streamsize>(result.document.size()));
    error = file->Commit();
  }
  if (!error.empty()) {
    std::cerr << "owwrite: " << error << "\n";
    return kExitIo;
  }
  return kExitOk;
}
