// Tools run as users run them: a shell command line in a directory of the
// test's own, with what the command wrote captured; and a small document to
// give them.
#ifndef TESTS_SUPPORT_TOOL_RUN_H
#define TESTS_SUPPORT_TOOL_RUN_H

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "owwrite/builder.h"
#include "tests/support/scratch_files.h"

namespace owtest {

struct ToolRun {
  int status = -1;  // exit status, or minus the signal that ended it
  std::string out;
  std::string err;
};

// Runs `command` with sh in `dir`; its standard output and error go through
// two hidden files there, removed again before this returns.
inline ToolRun RunInDirectory(const std::filesystem::path& dir,
                              const std::string& command) {
  const std::string line =
      "cd '" + dir.string() + "' && (" + command + ") >.stdout 2>.stderr";
  const int raw = std::system(line.c_str());
  ToolRun run;
  // The shell reports a command killed by a signal as 128 + the signal.
  const int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.status = code > 128 ? -(code - 128) : code;
  run.out = Slurp(dir / ".stdout");
  run.err = Slurp(dir / ".stderr");
  std::filesystem::remove(dir / ".stdout");
  std::filesystem::remove(dir / ".stderr");
  return run;
}

// A small document: "Head" in the header, `body` as the one paragraph of
// the body.
inline std::string Letter(const std::string& body) {
  owwrite::DocumentBuilder doc;
  doc.In(owwrite::Section::kHeader).Text("Head").ParagraphEnd();
  doc.In(owwrite::Section::kBody).Text(body).ParagraphEnd();
  return doc.Build();
}

}  // namespace owtest

#endif  // TESTS_SUPPORT_TOOL_RUN_H
