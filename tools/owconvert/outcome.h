// What became of one input (a file, or a member of an archive), as the
// report, the tally and the manifest need it.
#ifndef OWCONVERT_OUTCOME_H
#define OWCONVERT_OUTCOME_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manifest.h"

namespace owconvert {

struct Outcome {
  Outcome() = default;
  Outcome(InputStatus status_, std::string message_ = {},
          std::vector<std::string> warnings_ = {})
      : status(status_), message(std::move(message_)), warnings(std::move(warnings_)) {}

  InputStatus status = InputStatus::kFailed;
  std::string message;                 // why it failed, ended early or was skipped
  std::vector<std::string> warnings;   // doubts about an input that converted
  bool done_before = false;            // --resume: finished in an earlier run
  std::optional<uint64_t> end_offset;  // where the data ended, if early
};

// One line (or a few) for standard error, in the order of the inputs.
struct Report {
  Report() = default;
  Report(std::string name_, std::string output_, Outcome outcome_, bool named_)
      : name(std::move(name_)),
        output(std::move(output_)),
        outcome(std::move(outcome_)),
        named(named_) {}

  std::string name;    // the input as messages name it
  std::string output;  // empty: standard output
  Outcome outcome;
  // An input the command line named (not one found in a directory or an
  // archive): refusing it under --strict fails the run.
  bool named = false;
  std::string detect_line;  // --detect: the verdict for standard output
  bool member = false;      // an archive's member
  // A file found in a directory or an archive that --strict passes over as
  // no document: reported only with -v, counted in the summary.
  bool quiet = false;
};

}  // namespace owconvert

#endif  // OWCONVERT_OUTCOME_H
