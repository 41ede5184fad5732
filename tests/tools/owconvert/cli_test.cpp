// owconvert as users run it: the built binary in a fresh directory, with
// documents made by the writer library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "owwrite/builder.h"
#include "tests/support/scratch_files.h"
#include "tests/support/terminal.h"
#include "tests/support/tool_run.h"

namespace {
namespace fs = std::filesystem;

using owtest::Letter;
using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;

class OwconvertCli : public ::testing::Test {
 protected:
  // Runs owconvert in the test directory; `tail` is appended to the shell
  // command (arguments, redirection of standard input).
  ToolRun Convert(const std::string& tail) {
    return owtest::RunInDirectory(dir_, "'" OWCONVERT_PATH "' " + tail);
  }

  owtest::ScratchDir scratch_{"owconvert-cli"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(OwconvertCli, ConvertsOneDocumentToStandardOutputOrFile) {
  Spit(dir_ / "a.ow", Letter("Hello"));
  const ToolRun run = Convert("a.ow");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "=== header ===\nHead\n=== body ===\nHello\n");
  EXPECT_EQ(run.err, "");

  EXPECT_EQ(Convert("--no-header-footer -o a.txt a.ow").status, 0);
  EXPECT_EQ(Slurp(dir_ / "a.txt"), "Hello\n");

  const ToolRun piped = Convert("--no-header-footer - < a.ow");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "Hello\n");
}

TEST_F(OwconvertCli, WritesWhatWasDecodedOfACutDocumentWithAWarning) {
  std::string bytes = Letter("Hello world");
  Spit(dir_ / "cut.ow", bytes.substr(0, 1536 + 5));
  const ToolRun run = Convert("--no-header-footer -o cut.txt cut.ow");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err,
      "owconvert: cut.ow: warning: ended early at offset 1541; the output holds what "
      "was decoded before it\n");
  EXPECT_EQ(Slurp(dir_ / "cut.txt"), "Hello\n");
}

TEST_F(OwconvertCli, WarnsWhenTheInputDoesNotLookLikeADocument) {
  // No ruler end in the first block; a block end far into the text.
  std::string bytes(2000, 'x');
  bytes[1800] = static_cast<char>(0xDE);
  Spit(dir_ / "other.bin", bytes);
  const ToolRun run = Convert("-q --no-header-footer -o other.txt other.bin");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      run.err,
      "owconvert: other.bin: warning: not an OfficeWriter document (no ruler end in the "
      "first block); converted all the same\n");
  EXPECT_TRUE(fs::exists(dir_ / "other.txt"));

  Spit(dir_ / "good.ow", Letter("Fine"));
  EXPECT_EQ(Convert("-o good.txt good.ow").err, "");
}

// The module reads the rest of the document as the header or footer whose
// text has no block end; the output keeps that reading, and says so once.
TEST_F(OwconvertCli, WarnsOnceOfAHeaderOrFooterWithoutItsBlockEnd) {
  struct Case {
    const char* name;
    std::optional<owwrite::Section> unended;
    const char* warning;
  } const cases[] = {
      {"every block ended", std::nullopt, ""},
      {"header", owwrite::Section::kHeader,
       "owconvert: doc.ow: warning: the header has no block end; its text runs on into "
       "the footer\n"},
      {"footer", owwrite::Section::kFooter,
       "owconvert: doc.ow: warning: the footer has no block end; its text runs on into "
       "the body\n"},
  };
  for (const Case& c : cases) {
    owwrite::DocumentBuilder doc;
    doc.In(owwrite::Section::kHeader).Text("Head").ParagraphEnd();
    doc.In(owwrite::Section::kFooter).Text("Foot").ParagraphEnd();
    doc.In(owwrite::Section::kBody).Text("Body").ParagraphEnd();
    if (c.unended) doc.OmitEnd(*c.unended);
    Spit(dir_ / "doc.ow", doc.Build());
    for (const char* format : {"text", "html", "json", "trace"}) {
      const ToolRun run = Convert(std::string("--to ") + format + " -o out doc.ow");
      EXPECT_EQ(run.status, 0) << c.name << ", " << format;
      EXPECT_EQ(run.err, c.warning) << c.name << ", " << format;
    }
  }
  // The last document's footer took the body, and is written as footer.
  EXPECT_EQ(Convert("doc.ow").out,
            "=== header ===\nHead\n=== body ===\n=== footer ===\nFoot\nBody\n");
}

TEST_F(OwconvertCli, ConvertsATreeInParallelInTheOrderOfItsPaths) {
  Spit(dir_ / "in/b.ow", Letter("B"));
  Spit(dir_ / "in/a.ow", Letter("A"));
  Spit(dir_ / "in/sub/c.OW", Letter("C"));
  Spit(dir_ / "in/notes.txt", "not a document");
  Spit(dir_ / "in/sub/bad.ow", "");
  Spit(dir_ / "d.ow", Letter("D"));
  const ToolRun run = Convert("-v -r --jobs 4 --no-header-footer --out-dir out in d.ow");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "owconvert: in/a.ow -> out/a.txt\n"
            "owconvert: in/b.ow -> out/b.txt\n"
            "owconvert: in/sub/bad.ow: empty file\n"
            "owconvert: in/sub/c.OW -> out/sub/c.txt\n"
            "owconvert: d.ow -> out/d.txt\n"
            "owconvert: 5 documents: 4 converted, 0 ended early, 1 failed\n");
  EXPECT_EQ(Slurp(dir_ / "out/a.txt"), "A\n");
  EXPECT_EQ(Slurp(dir_ / "out/sub/c.txt"), "C\n");
  EXPECT_EQ(Slurp(dir_ / "out/d.txt"), "D\n");
  EXPECT_FALSE(fs::exists(dir_ / "out/sub/bad.txt"));

  const ToolRun quiet = Convert("-q -r --to json --out-dir out in/sub/c.OW d.ow");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(fs::exists(dir_ / "out/c.json"));
}

// An output never replaces a document, whatever name leads to it; and two
// documents never share an output.
TEST_F(OwconvertCli, RefusesOutputsThatWouldReplaceADocumentOrEachOther) {
  Spit(dir_ / "a.ow", Letter("A"));
  fs::create_hard_link(dir_ / "a.ow", dir_ / "same.ow");
  Spit(dir_ / "notes.txt", Letter("N"));
  Spit(dir_ / "x/b.ow", Letter("B1"));
  Spit(dir_ / "y/b.ow", Letter("B2"));
  const std::string original = Slurp(dir_ / "a.ow");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"-o a.ow a.ow",
       "owconvert: a.ow: the output a.ow would replace the document itself\n"},
      {"-o same.ow a.ow",
       "owconvert: a.ow: the output same.ow would replace the document itself\n"},
      {"-o a.ow - < a.ow",
       "owconvert: standard input: the output a.ow would replace the document itself\n"},
      {"--out-dir . notes.txt",
       "owconvert: notes.txt: the output ./notes.txt would replace the document "
       "itself\n"},
      {"-q --out-dir out x/b.ow y/b.ow",
       "owconvert: y/b.ow: its output out/b.txt is already that of x/b.ow\n"
       "owconvert: 2 documents: 1 converted, 0 ended early, 1 failed\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Convert(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments;
    EXPECT_EQ(run.err, c.message) << c.arguments;
  }
  EXPECT_EQ(Slurp(dir_ / "a.ow"), original);
  EXPECT_EQ(Slurp(dir_ / "out/b.txt"), "=== header ===\nHead\n=== body ===\nB1\n");
}

// A file beside a document of the same name takes nothing from it: the
// document keeps its output, and a file that is no document is passed over
// (or, under --strict, skipped as such) whatever its output's name.
TEST_F(OwconvertCli, AFileBesideADocumentOfTheSameNameTakesNotItsOutput) {
  Spit(dir_ / "tree/letter.bak", "an older draft\n");
  Spit(dir_ / "tree/letter.ow", Letter("Letter"));
  Spit(dir_ / "tree/notes.md", "# notes\n");
  Spit(dir_ / "tree/notes.txt", "notes\n");
  const struct {
    const char* options;
    const char* summary;
  } cases[] = {
      {"", "owconvert: 1 document: 1 converted, 0 ended early, 0 failed\n"},
      {"--strict ",
       "owconvert: 1 document: 1 converted, 0 ended early, 0 failed; 3 files skipped\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run =
        Convert(std::string(c.options) + "--no-header-footer -r --out-dir out tree");
    EXPECT_EQ(run.status, 0) << c.options;
    EXPECT_EQ(run.err, c.summary) << c.options;
    EXPECT_EQ(Slurp(dir_ / "out/letter.txt"), "Letter\n") << c.options;
    EXPECT_EQ(owtest::Listing(dir_ / "out"), std::vector<std::string>{"letter.txt"});
    fs::remove_all(dir_ / "out");
  }
}

TEST_F(OwconvertCli, OutputsOfParallelJobsAllTakeTheUmask) {
  // Reading the umask means setting it; threads that did so at once could
  // leave it at 0 and files open to everyone.
  for (int i = 0; i < 300; ++i)
    Spit(dir_ / "in" / ("d" + std::to_string(i) + ".ow"), Letter("x"));
  const mode_t saved = umask(027);
  const ToolRun run = Convert("--jobs 16 -r --out-dir out in");
  umask(saved);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    EXPECT_EQ(fs::status(entry).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << entry.path();
  }
}

TEST_F(OwconvertCli, ReadsAFileThatReportsNoSize) {
  // Files of /proc have content but a size of 0.
  const ToolRun run = Convert("-o status.txt /proc/self/status");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find("empty file"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ended early at offset"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "status.txt"));
}

TEST_F(OwconvertCli, RejectsBadUsageWithStatusTwo) {
  Spit(dir_ / "a.ow", Letter("A"));
  Spit(dir_ / "b.ow", Letter("B"));
  struct Case {
    const char* arguments;
    const char* message;
  } const cases[] = {
      {"--to xml a.ow", "unknown output format 'xml'"},
      {"--encoding utf8 a.ow", "unknown encoding 'utf8'"},
      {"--to odt --page b5 -o a.odt a.ow", "unknown page size 'b5' (letter or a4)"},
      {"a.ow b.ow", "several inputs need --out-dir"},
      {"-o x --out-dir y a.ow", "-o and --out-dir exclude each other"},
      {"--jobs 0 a.ow", "--jobs needs a number"},
      {"--buffer-kb none a.ow", "--buffer-kb needs a number"},
      {"--frobnicate a.ow", "unknown option --frobnicate"},
      {"--out-dir", "option --out-dir needs a value"},
      {"- - --out-dir o", "standard input ('-') can be read only once"},
      {"-r .", "converting a directory needs --out-dir"},
      {"-q -v a.ow", "-q and -v exclude each other"},
      {"--verbose --quiet a.ow", "-q and -v exclude each other"},
      {"--out-dir - a.ow", "--out-dir needs a directory name, not '-'"},
      {"--out-dir '' a.ow", "--out-dir needs a directory name, not ''"},
      {"-o '' a.ow", "-o needs a file name"},
      {"--to docx --page b5 a.ow", "unknown page size 'b5' (letter or a4)"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Convert(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos)
        << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  EXPECT_FALSE(fs::exists(dir_ / "-"));
}

// No operand, and standard input is a terminal: nothing to read, said at
// once (a tool waiting for input would be ended by timeout, status 124).
TEST_F(OwconvertCli, SaysAtOnceThatATerminalGivesNoInput) {
  const owtooltest::Terminal terminal;
  ASSERT_NE(terminal.path(), "") << "no pseudo-terminal";
  const ToolRun run = owtest::RunInDirectory(
      dir_, "timeout 10 '" OWCONVERT_PATH "' < " + terminal.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no input given"), std::string::npos) << run.err;
}

// A binary package on a terminal would only garble it; anywhere else it is
// written as on a file.
TEST_F(OwconvertCli, WritesNoPackageToATerminal) {
  Spit(dir_ / "a.ow", Letter("A"));
  const owtooltest::Terminal terminal;
  ASSERT_NE(terminal.path(), "") << "no pseudo-terminal";
  for (const std::string format : {"odt", "docx"}) {
    const ToolRun refused = Convert("--to " + format + " a.ow > " + terminal.path());
    EXPECT_EQ(refused.status, 2) << format;
    EXPECT_NE(refused.err.find(format +
                               " output is binary and not written to a terminal: give -o "
                               "FILE or --out-dir"),
              std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(Convert("--to fodt a.ow > " + terminal.path()).status, 0)
      << "flat XML is text";
  const ToolRun piped = Convert("--to DOCX a.ow");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(Convert("--to docx -q --out-dir out a.ow").status, 0);
  EXPECT_EQ(Slurp(dir_ / "out/a.docx"), piped.out);
  const ToolRun a4 = Convert("--to docx --page A4 a.ow");
  EXPECT_EQ(a4.status, 0) << a4.err;
  EXPECT_NE(a4.out, piped.out);
}

TEST_F(OwconvertCli, TakesFormatAndEncodingNamesInAnyCase) {
  Spit(dir_ / "a.ow", Letter("A"));
  for (const char* arguments :
       {"--to HTML", "--to Json", "--to TRACE", "--to FODT", "--encoding CP850",
        "--encoding Latin1", "--to fodt --page A4"}) {
    const ToolRun run = Convert(std::string(arguments) + " a.ow");
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    EXPECT_NE(run.out, "") << arguments;
  }
  EXPECT_EQ(Convert("--to HTML a.ow").out, Convert("--to html a.ow").out);
}

// With no operand, what is piped in is converted, as filters do: the
// example of owwrite(1) works as printed.
TEST_F(OwconvertCli, ReadsStandardInputWhenGivenNoOperand) {
  Spit(dir_ / "a.ow", Letter("Hello"));
  const ToolRun redirected = Convert("--no-header-footer < a.ow");
  EXPECT_EQ(redirected.status, 0) << redirected.err;
  EXPECT_EQ(redirected.out, "Hello\n");

  Spit(dir_ / "memo.owm", ".body\nLunch is at noon.\n");
  const ToolRun piped = owtest::RunInDirectory(
      dir_, "'" OWWRITE_PATH "' -o - < memo.owm | '" OWCONVERT_PATH "' --to text");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "Lunch is at noon.\n");

  const ToolRun named = Convert("--out-dir out < a.ow");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(fs::exists(dir_ / "out/stdin.txt"));
}

TEST_F(OwconvertCli, ReportsVersionsAndAMissingModule) {
  const ToolRun version = Convert("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("owconvert ", 0), 0u);
  EXPECT_NE(version.out.find(", built "), std::string::npos);

  Spit(dir_ / "a.ow", Letter("A"));
  const ToolRun missing = Convert("--module ./no-such-module.so a.ow");
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find("cannot load the filter module"), std::string::npos);

  // The help tells the range of --buffer-kb and where standard input's
  // output goes.
  const ToolRun help = Convert("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"Exit status:", "1 to 1048576", "DIR/stdin.txt"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace

// The text of every example document, as checked in beside this test.
TEST_F(OwconvertCli, ConvertsTheExamplesToTheirExpectedText) {
  std::size_t checked = 0;
  for (const auto& entry : fs::directory_iterator(OWCONVERT_EXPECTED_DIR)) {
    const fs::path document =
        fs::path(OW_EXAMPLES_DIR) / entry.path().filename().replace_extension(".ow");
    const ToolRun run = Convert("'" + document.string() + "'");
    EXPECT_EQ(run.status, 0) << document << ": " << run.err;
    EXPECT_EQ(run.out, Slurp(entry.path())) << document;
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}
