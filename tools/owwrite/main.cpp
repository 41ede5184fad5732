// owwrite: turns OfficeWriter markup into an OfficeWriter document.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "atomic_output.h"
#include "message_text.h"
#include "owwrite/markup.h"
#include "read_all.h"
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
    "  FILE          markup to read; '-', or none when standard input is not\n"
    "                a terminal, reads standard input\n"
    "  -o, --output OUT\n"
    "                document to write; '-' writes standard output. Default:\n"
    "                FILE with .owm replaced by .ow, or standard output when\n"
    "                reading standard input. Its directory must exist; an\n"
    "                existing file keeps its mode, and a symbolic link the\n"
    "                file it leads to. The output cannot be the input itself\n"
    "  -h, --help    show this help and exit\n"
    "      --version show the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 the markup has an error, 2 bad usage,\n"
    "3 the input could not be read or the output not written.\n"
    "The markup is described in owwrite-markup(5), this tool in owwrite(1).\n";

struct Options {
  // The same value stands for no argument and for a typed '-'; `input_given` tells them apart for
  // the terminal check.
  std::string input = "-";
  bool input_given = false;
  std::optional<std::string> output;
};

int UsageError(const std::string& message) {
  std::cerr << "owwrite: " << message << "; try 'owwrite --help'\n";
  return kExitUsage;
}

// Parses the command line; returns an exit code when there is nothing more
// to do (help, version, usage error).
std::optional<int> ParseArguments(int argc, char** argv, Options& options) {
  // Set by "--", after which every argument is taken as a file name, even one that begins with a
  // dash.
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
      if (i + 1 == argc)
        return UsageError("option '" + std::string(arg) + "' needs a file");
      // The next argument is taken whatever it looks like, so "-o -" means standard output. When
      // the option is repeated, the last one counts.
      options.output = argv[++i];
    } else if (!options_done && arg.starts_with("--output=")) {
      options.output = std::string(arg.substr(9));
    } else if (!options_done && arg == "--") {
      // A lone "-" is too short for the unknown-option test below and ends up as the input name.
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (options.input_given) {
      return UsageError("more than one input file");
    } else {
      options.input = arg;
      options.input_given = true;
    }
  }
  // Catches both "--output=" and an empty argument after -o.
  if (options.output && options.output->empty()) return UsageError("empty output name");
  // Without this a bare `owwrite` would sit waiting for typed markup; an explicit '-' sets
  // `input_given` and gets past it.
  if (!options.input_given && isatty(STDIN_FILENO)) {
    return UsageError(
        "no input given, and standard input is a terminal (give '-' to type "
        "the markup)");
  }
  return std::nullopt;
}

std::string DefaultOutput(const std::string& input) {
  if (input == "-") return "-";
  // Dropping the last letter turns "a.owm" into "a.ow"; any other name gets the ending added, so
  // "a.txt" becomes "a.txt.ow".
  if (input.ends_with(".owm")) return input.substr(0, input.size() - 1);
  return input + ".ow";
}

// The markup file, open: its descriptor and, for a regular file, its size
// and identity.
class Input {
 public:
  // Empty on success, else why it cannot be read.
  std::string Open(const std::string& name) {
    // For '-' the descriptor keeps its initial value, standard input, and the checks below apply
    // to it as well.
    if (name != "-") {
      fd_ = open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0) return owtool::Reason(errno);
    }
    // Asked of the open descriptor, not the name, so size and identity belong to the file that
    // will be read even if the name is changed meanwhile.
    if (fstat(fd_, &info_) != 0) return owtool::Reason(errno);
    if (S_ISDIR(info_.st_mode)) return "is a directory";
    return {};
  }
  ~Input() {
    // Standard input was not opened here and stays open. After a failed open the descriptor is -1,
    // which close merely rejects.
    if (fd_ != STDIN_FILENO) close(fd_);
  }

  // Whether `path` names this very file, also through a link.
  bool IsAt(const std::string& path) const {
    // stat follows symbolic links, and device and inode together identify a file, so hard links
    // match too. An output that does not exist yet makes stat fail and counts as a different file.
    struct stat other {};
    return S_ISREG(info_.st_mode) && stat(path.c_str(), &other) == 0 &&
           other.st_dev == info_.st_dev && other.st_ino == info_.st_ino;
  }

  // Empty on success, else why the markup could not be read whole.
  std::string Read(std::vector<uint8_t>& markup) const {
    if (const int error = owtool::ReadAll(fd_, markup); error != 0) {
      return owtool::Reason(error);
    }
    // Compared with the size taken in Open: a regular file that gave fewer bytes would be
    // translated cut short. One that grew passes, and a pipe has no size to compare with.
    if (S_ISREG(info_.st_mode) && markup.size() < static_cast<uint64_t>(info_.st_size)) {
      return "it shrank while it was read";
    }
    return {};
  }

 private:
  int fd_ = STDIN_FILENO;
  struct stat info_ {};
};

int WriteStandardOutput(std::string_view bytes) {
  // This ends with the usage code, not the I/O code, because the remedy is a different command
  // line.
  if (isatty(STDOUT_FILENO)) {
    std::cerr << "owwrite: not writing a binary document to a terminal; use -o FILE\n";
    return kExitUsage;
  }
  // fwrite may only have filled stdio's buffer, so a full disk or closed pipe can show up first in
  // the flush.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    std::cerr << "owwrite: cannot write standard output: " << owtool::Reason(errno)
              << "\n";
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
  // Without -o the output follows the input: standard input leads to standard output, a named file
  // to a file beside it.
  const std::string output = options.output.value_or(DefaultOutput(options.input));

  Input input;
  std::vector<uint8_t> markup;
  std::string failure = input.Open(options.input);
  // Has to come after Open, which fills in the identity, and before the output is created. It also
  // catches standard input redirected from the output file, as in `owwrite -o a.owm < a.owm`.
  if (failure.empty() && output != "-" && input.IsAt(output)) {
    std::cerr << "owwrite: the output " << owtool::QuotedName(output)
              << " would replace the markup itself; nothing written\n";
    return kExitUsage;
  }
  // Read runs only on an input that opened; either failure ends in the same message and exit code.
  if (failure.empty()) failure = input.Read(markup);
  if (!failure.empty()) {
    std::cerr << "owwrite: cannot read " << owtool::QuotedName(input_name) << ": "
              << failure << "\n";
    return kExitIo;
  }
  // The view refers to the bytes in `markup` without copying them, so the vector must stay
  // unchanged during the parse.
  const owwrite::MarkupResult result = owwrite::ParseMarkup(
      std::string_view(reinterpret_cast<const char*>(markup.data()), markup.size()));
  // The markup is translated whole before any output is opened, so an error in it leaves an
  // existing document untouched. The message takes the form NAME:LINE:COLUMN: text.
  if (!result.ok()) {
    std::cerr << "owwrite: " << owtool::PrintableName(input_name) << ":"
              << result.error->ToString() << "\n";
    return kExitBadMarkup;
  }

  if (output == "-") return WriteStandardOutput(result.document);
  std::string error;
  std::unique_ptr<owtool::AtomicOutput> file =
      owtool::AtomicOutput::Create(output, error);
  // When Create returns null, `error` keeps what Create put there; otherwise Commit's result
  // replaces it, and an empty text means success.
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
