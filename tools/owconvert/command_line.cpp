/*
 * Turns argc and argv into a CommandLine: an action with the settings, manifest names or error
 * text that go with it. ParseCommandLine runs getopt_long over the option table, checks each value
 * as it comes and stops at the first bad one. The words left over become inputs, or the manifests
 * to merge, and only a conversion or detection run then goes through CheckCombination for rules
 * that span several options. Errors travel back as text inside the result, so nothing here prints
 * or exits. HelpText builds the usage message separately and has to be kept in step with the
 * option table by hand.
 */
#include "command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "exit_codes.h"
#include "owhost/session.h"

namespace owconvert {
namespace {

// Codes for options that have no short letter. They start at 256, above every character value, so
// in the parser's one switch they cannot collide with a letter such as 'o' or with the ':' and '?'
// that getopt_long returns itself.
enum LongOnly {
  kTo = 256,
  kOutDir,
  kEncoding,
  kBufferKb,
  kModule,
  kFragment,
  kNoHeaderFooter,
  kVersion,
  kDetect,
  kStrict,
  kFilesFrom,
  kManifest,
  kResume,
  kMergeManifests,
  kArchiveDepth,
  kMaxMemberSize,
  kMaxUnpacked,
  kMaxRatio,
  kMaxEntries,
  kPage,
};

// An option with a short form carries that letter as its code, so --output and -o reach the same
// case. The null flag pointers make getopt_long return the code instead of storing it, and the
// all-zero last row is what ends the table. A new row needs a case in ParseCommandLine, or it is
// reported as an unknown option.
constexpr option kOptions[] = {
    {"to", required_argument, nullptr, kTo},
    {"output", required_argument, nullptr, 'o'},
    {"out-dir", required_argument, nullptr, kOutDir},
    {"recursive", no_argument, nullptr, 'r'},
    {"jobs", required_argument, nullptr, 'j'},
    {"encoding", required_argument, nullptr, kEncoding},
    {"buffer-kb", required_argument, nullptr, kBufferKb},
    {"module", required_argument, nullptr, kModule},
    {"fragment", no_argument, nullptr, kFragment},
    {"no-header-footer", no_argument, nullptr, kNoHeaderFooter},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"detect", no_argument, nullptr, kDetect},
    {"strict", no_argument, nullptr, kStrict},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"null", no_argument, nullptr, '0'},
    {"manifest", required_argument, nullptr, kManifest},
    {"resume", no_argument, nullptr, kResume},
    {"merge-manifests", required_argument, nullptr, kMergeManifests},
    {"archive-depth", required_argument, nullptr, kArchiveDepth},
    {"max-member-size", required_argument, nullptr, kMaxMemberSize},
    {"max-unpacked", required_argument, nullptr, kMaxUnpacked},
    {"max-ratio", required_argument, nullptr, kMaxRatio},
    {"max-entries", required_argument, nullptr, kMaxEntries},
    {"page", required_argument, nullptr, kPage},
    {nullptr, 0, nullptr, 0},
};

// Takes plain decimal digits that fill the whole text and lie within min and max, both included.
// `value` may already hold the parsed number when the range check fails, so callers must go by the
// result.
bool ParseNumber(std::string_view text, uint32_t min, uint32_t max, uint32_t& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12x"
  // parses as 12 but leaves the end one short and is refused. A number too large for 32 bits sets
  // the error code.
  return error == std::errc{} && end == text.data() + text.size() && !text.empty() &&
         value >= min && value <= max;
}

// A count or a size: digits, for a size optionally followed by K, M, G or T
// (powers of 1024).
bool ParseAmount(std::string_view text, bool size, uint64_t min, uint64_t max,
                 uint64_t& value) {
  // Stays 1 for a count or for a size without a unit, so both go through the same arithmetic
  // below.
  uint64_t scale = 1;
  if (size && !text.empty()) {
    const std::string_view units = "KMGT";
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // Upper-casing lets "256m" mean the same as "256M".
    if (const std::size_t unit = units.find(
            static_cast<char>(std::toupper(static_cast<unsigned char>(text.back()))));
        unit != std::string_view::npos) {
      // The unit's position gives the power: K is at 0 and gives 1 << 10, M at 1 gives 1 << 20, T
      // at 3 gives 1 << 40.
      scale = uint64_t{1} << (10 * (unit + 1));
      text.remove_suffix(1);
    }
  }
  uint64_t number = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), number);
  // Comparing with max / scale before multiplying keeps the product from overflowing. With a max
  // of 64 GiB, "256M" compares 256 with 65536 and passes, while "65537M" is refused. A lone "M" is
  // empty once its unit is removed and is refused as well.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
      number > max / scale) {
    return false;
  }
  // The lower bound can only be judged on the scaled value. "0" with a minimum of 1 therefore
  // returns false after `value` has been set to 0.
  value = number * scale;
  return value >= min && value <= max;
}

// Format and encoding names are taken in any case: --to HTML, --encoding CP850.
std::string LowerCase(std::string_view text) {
  // The lambda takes an unsigned char because tolower is undefined for negative values, which
  // bytes outside ASCII would be where char is signed.
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Starts from a fresh CommandLine, so settings half filled before the error are dropped and the
// caller gets only the action and the message.
CommandLine UsageError(std::string message) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::move(message);
  return line;
}

// Checks that only make sense once every option has been read.
std::string CheckCombination(const Settings& settings, bool quiet_and_verbose) {
  // The first broken rule is the one reported, so the order of these checks decides which message
  // a user with several mistakes sees.
  if (quiet_and_verbose) return "-q and -v exclude each other";
  const bool listed = !settings.files_from.empty();
  if (settings.inputs.empty() && !listed) return "no input given";
  if (settings.null_separated && !listed) return "-0 goes with --files-from";
  if (!settings.output.empty() && !settings.out_dir.empty()) {
    return "-o and --out-dir exclude each other";
  }
  // Detection writes no documents, so it is exempt from the --out-dir rule in the other branch and
  // may take several inputs or a list without one.
  if (settings.detect) {
    if (!settings.output.empty() || !settings.out_dir.empty() ||
        !settings.manifest.empty() || settings.resume) {
      return "--detect converts nothing: it takes no -o, --out-dir, --manifest or "
             "--resume";
    }
  } else if ((settings.inputs.size() > 1 || listed) && settings.out_dir.empty()) {
    // Only the number of operands counts here. A single operand passes without --out-dir even if
    // it names a directory or an archive, as this function does not look at the file system.
    return listed ? "--files-from needs --out-dir" : "several inputs need --out-dir";
  }
  if (settings.resume && settings.manifest.empty()) return "--resume needs --manifest";
  // An empty output means -o was not given, which counts the same as "-o -". With --out-dir
  // nothing goes to standard output, whatever the format.
  const bool to_stdout =
      settings.out_dir.empty() && (settings.output.empty() || settings.output == "-");
  // Only a terminal is refused: "--to docx a.ow" fails when typed at a prompt, but passes when
  // standard output is a pipe or a redirected file.
  if (!settings.detect && owrender::FormatIsBinary(settings.format) && to_stdout &&
      isatty(STDOUT_FILENO) != 0) {
    return std::string(owrender::FormatName(settings.format)) +
           " output is binary and not written to a terminal: give -o FILE or --out-dir";
  }
  // Each comparison adds 0 or 1. "--files-from - -" gives 2 and is refused, because the list and
  // the document would both drain the same stream. Names inside the list are not looked at here.
  int stdin_inputs = settings.files_from == "-";
  for (const std::string& input : settings.inputs) stdin_inputs += input == "-";
  if (stdin_inputs > 1) return "standard input ('-') can be read only once";
  return {};
}

// Reads the value of a limit option into `value`; empty on success.
std::string ParseLimit(std::string_view option, std::string_view text, bool size,
                       uint64_t min, uint64_t max, uint64_t& value) {
  // On failure `value` may have been overwritten, which does no harm as long as the caller turns
  // the returned message into a usage error.
  if (ParseAmount(text, size, min, max, value)) return {};
  return "--" + std::string(option) + " needs " +
         (size ? "a size (a number, or one ending in K, M or G)" : "a number") +
         " from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
         std::string(text) + "'";
}

}  // namespace

// Uses getopt's global state, so two threads must not run it at once. getopt_long may also reorder
// argv to move operands behind the options, and the words from optind on are read as operands only
// after the loop.
CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  Settings& settings = line.settings;
  // Stops getopt from printing messages of its own, as errors are returned in the CommandLine.
  opterr = 0;
  optind = 1;
  bool quiet_and_verbose = false;
  int option;
  // The leading colon makes a missing value come back as ':' rather than '?', which gives it a
  // message of its own. A letter followed by a colon takes a value.
  while ((option = getopt_long(argc, argv, ":o:rj:qvh0", kOptions, nullptr)) != -1) {
    // optarg is null for options that take no value, and a string_view must not be built from a
    // null pointer.
    const std::string_view value = optarg != nullptr ? optarg : "";
    std::string limit_error;
    switch (option) {
      case kDetect:
        settings.detect = true;
        break;
      case kStrict:
        settings.strict = true;
        break;
      case kFilesFrom:
        // An empty name has to be refused, because an empty files_from is how the later checks
        // tell that the option was not given. The same holds for --manifest, -o and --out-dir.
        if (value.empty())
          return UsageError("--files-from needs a file ('-': standard input)");
        settings.files_from = value;
        break;
      case '0':
        settings.null_separated = true;
        break;
      case kManifest:
        if (value.empty() || value == "-") {
          return UsageError("--manifest needs a file name, not '" + std::string(value) +
                            "'");
        }
        settings.manifest = value;
        break;
      case kResume:
        settings.resume = true;
        break;
      case kMergeManifests:
        if (value.empty()) return UsageError("--merge-manifests needs the file to write");
        // OUT is the option's own value, while the INs are ordinary operands, gathered after the
        // loop. Parsing goes on, so a later --version replaces this action.
        line.action = CommandLine::Action::kMergeManifests;
        line.merged_manifest = value;
        break;
      case kArchiveDepth: {
        // ParseLimit writes 64 bits and the setting is an unsigned, hence the local. The upper
        // bound of 16 makes the narrowing cast lossless.
        uint64_t depth = 0;
        limit_error = ParseLimit("archive-depth", value, false, 0, 16, depth);
        settings.limits.depth = static_cast<unsigned>(depth);
        break;
      }
      case kMaxMemberSize:
        limit_error = ParseLimit("max-member-size", value, true, 1, uint64_t{64} << 30,
                                 settings.limits.member_size);
        break;
      case kMaxUnpacked:
        limit_error = ParseLimit("max-unpacked", value, true, 1, uint64_t{1} << 50,
                                 settings.limits.unpacked);
        break;
      case kMaxRatio:
        limit_error = ParseLimit("max-ratio", value, false, 1, 1'000'000'000,
                                 settings.limits.ratio);
        break;
      case kMaxEntries:
        limit_error = ParseLimit("max-entries", value, false, 1, uint64_t{1} << 40,
                                 settings.limits.entries);
        break;
      case kTo: {
        // The name is looked up in lower case, but the message below quotes it as the user typed
        // it.
        const auto format = owrender::ParseFormat(LowerCase(value));
        if (!format) {
          return UsageError("unknown output format '" + std::string(value) +
                            "' (text, html, json, markdown, trace, odt, fodt or docx)");
        }
        settings.format = *format;
        break;
      }
      case 'o':
        if (value.empty())
          return UsageError("-o needs a file name ('-': standard output)");
        settings.output = value;
        break;
      case kOutDir:
        if (value.empty() || value == "-") {
          return UsageError("--out-dir needs a directory name, not '" +
                            std::string(value) +
                            "' (-o - writes one document to standard output)");
        }
        settings.out_dir = value;
        break;
      case 'r':
        settings.recursive = true;
        break;
      case 'j': {
        uint32_t jobs = 0;
        if (!ParseNumber(value, 1, 1024, jobs)) {
          return UsageError("--jobs needs a number from 1 to 1024, not '" +
                            std::string(value) + "'");
        }
        settings.jobs = jobs;
        break;
      }
      case kEncoding: {
        const auto encoding = owcodepage::ParseEncoding(value);
        if (!encoding) {
          return UsageError("unknown encoding '" + std::string(value) +
                            "' (cp437, cp850 or latin1)");
        }
        settings.render.encoding = *encoding;
        break;
      }
      case kBufferKb:
        if (!ParseNumber(value, 1, owhost::kMaxReadBufferKb, settings.buffer_kb)) {
          return UsageError("--buffer-kb needs a number from 1 to " +
                            std::to_string(owhost::kMaxReadBufferKb) + ", not '" +
                            std::string(value) + "'");
        }
        break;
      case kModule:
        settings.module_path = value;
        break;
      case kPage: {
        const auto page = owrender::ParsePageSize(LowerCase(value));
        if (!page) {
          return UsageError("unknown page size '" + std::string(value) +
                            "' (letter or a4)");
        }
        settings.render.page = *page;
        break;
      }
      case kFragment:
        settings.render.html_fragment = true;
        break;
      case kNoHeaderFooter:
        settings.render.header_footer = false;
        break;
      case 'q':
        // Tested before the verbosity is overwritten, and kept with |= so that it sticks. "-v -q"
        // sets it at -q, when the verbosity is still kVerbose, while "-q -q" does not.
        quiet_and_verbose |= settings.verbosity == Verbosity::kVerbose;
        settings.verbosity = Verbosity::kQuiet;
        break;
      case 'v':
        quiet_and_verbose |= settings.verbosity == Verbosity::kQuiet;
        settings.verbosity = Verbosity::kVerbose;
        break;
      case 'h':
        line.action = CommandLine::Action::kHelp;
        // Help returns at once, so mistakes later on the command line are not reported, though a
        // bad option before it still is.
        return line;
      case kVersion:
        line.action = CommandLine::Action::kVersion;
        // Unlike help, this goes on parsing, so a bad option after --version is still a usage
        // error.
        break;
      case ':':
        // A value can be missing only at the end of argv, since any following word is taken as the
        // value, even one like "-r". By then optind has moved past the option, which leaves it at
        // optind - 1.
        return UsageError(std::string("option ") + argv[optind - 1] + " needs a value");
      default:
        return UsageError(std::string("unknown option ") + argv[optind - 1]);
    }
    // One check serves all the limit options. The string is new for each option, so it is empty
    // unless the case just run has filled it.
    if (!limit_error.empty()) return UsageError(std::move(limit_error));
  }
  // Version and merge runs leave before the operands are taken as inputs, so "no input given" and
  // the other combination rules do not apply to them.
  if (line.action == CommandLine::Action::kVersion) return line;
  if (line.action == CommandLine::Action::kMergeManifests) {
    for (int i = optind; i < argc; ++i) line.manifests.emplace_back(argv[i]);
    if (line.manifests.empty())
      return UsageError("--merge-manifests needs manifests to merge");
    return line;
  }
  for (int i = optind; i < argc; ++i) settings.inputs.emplace_back(argv[i]);
  // Like other filters, with no operand it reads what is piped in.
  if (settings.inputs.empty() && settings.files_from.empty() && isatty(STDIN_FILENO) == 0)
    settings.inputs.emplace_back("-");
  // Must come after the piped-input default above, which adds "-" to the inputs. Run earlier, the
  // check would refuse a plain "cat a.ow | owconvert" for having no input.
  if (std::string error = CheckCombination(settings, quiet_and_verbose); !error.empty()) {
    return UsageError(std::move(error));
  }
  return line;
}

// The buffer limit and the exit codes are inserted from their constants and follow any change.
// Defaults such as 256M or 1000, and the lists of format and encoding names, are plain text and
// must be edited here when they change.
std::string HelpText() {
  return "Usage: owconvert [OPTION]... [FILE]...\n"
         "Convert OfficeWriter documents to text, HTML, JSON, Markdown, ODF text,\n"
         "DOCX or a call trace.\n"
         "A FILE of '-', or none when standard input is not a terminal, is read\n"
         "from standard input. Output goes to standard output unless -o or\n"
         "--out-dir says otherwise.\n"
         "\n"
         "  --to FORMAT          text (default), html, json, markdown, trace, odt (an\n"
         "                       ODF text package), fodt (flat ODF XML) or docx (a\n"
         "                       Word document); packages not to a terminal\n"
         "  -o, --output OUT     write the one converted document to OUT, in a\n"
         "                       directory that exists ('-': standard output)\n"
         "  --out-dir DIR        write each document to DIR (made if missing),\n"
         "                       keeping its path below the directory operand it\n"
         "                       was found in; standard input goes to DIR/stdin.txt\n"
         "                       (.html, .json, .md, .trace, .odt, .fodt, .docx)\n"
         "  -r, --recursive      convert the *.ow documents and the archives (found\n"
         "                       by content) in directory operands\n"
         "  -j, --jobs N         convert N documents at once (default: processors)\n"
         "  --encoding NAME      code page of the text: cp437 (default), cp850,\n"
         "                       latin1 (names in any case)\n"
         "  --buffer-kb N        the filter's read buffer in kilobytes, 1 to " +
         std::to_string(owhost::kMaxReadBufferKb) +
         "\n"
         "                       (default 64)\n"
         "  --module PATH        the filter module to load\n"
         "  --page SIZE          odt, fodt, docx: letter (default) or a4 pages, with\n"
         "                       one-inch margins\n"
         "  --fragment           html: write the document element only\n"
         "  --no-header-footer   leave the header and footer blocks out (text, html,\n"
         "                       json, markdown)\n"
         "  --detect             convert nothing; print for each file (and archive\n"
         "                       member) whether it is an OfficeWriter document\n"
         "  --strict             convert only documents: refuse a named input that\n"
         "                       is none, skip such files in directories and archives\n"
         "  --files-from LIST    also convert the files named in LIST, one per line\n"
         "                       ('-': standard input), each keeping its path\n"
         "  -0, --null           the names in LIST end with NUL (find -print0)\n"
         "  --manifest FILE      append a JSON line per input to FILE as it finishes\n"
         "  --resume             skip the inputs FILE has finished, unless changed\n"
         "  --merge-manifests OUT IN...\n"
         "                       write the last entry of each input in the INs to OUT\n"
         "Archives (zip, tar, 7z, cpio, ISO 9660) are read without unpacking; their\n"
         "members go below DIR/ARCHIVE/. Limits, against hostile archives:\n"
         "  --archive-depth N    levels of archives in archives opened (default 1)\n"
         "  --max-member-size S  largest member, held in memory (default 256M)\n"
         "  --max-unpacked S     most an archive may unpack to (default 16G)\n"
         "  --max-ratio N        most it may unpack to per byte of its size (1000)\n"
         "  --max-entries N      most entries in one archive (default 1000000)\n"
         "\n"
         "  -q, --quiet          print nothing but errors and warnings (not with -v)\n"
         "  -v, --verbose        print one line per converted document\n"
         "  -h, --help           show this help and exit\n"
         "  --version            show the version and the module's build date\n"
         "\n"
         "Exit status:\n"
         "  " +
         std::to_string(kExitSuccess) +
         "  every document was converted completely\n"
         "  " +
         std::to_string(kExitPartial) +
         "  some document failed or ended early, --strict refused a named input,\n"
         "     or --detect found a file that is no document (the other documents,\n"
         "     and what was decoded of a document that ended early, are written)\n"
         "  " +
         std::to_string(kExitUsage) +
         "  bad options or operands; nothing was converted\n"
         "  " +
         std::to_string(kExitFatal) + "  the filter module could not be loaded\n";
}

}  // namespace owconvert
