// Turns the operands (and the names of --files-from) into the list of
// inputs to convert, each with the place its output goes, in a fixed order:
// operands as given, then the listed names, the files of a directory sorted
// by path.
#ifndef OWCONVERT_INPUT_LIST_H
#define OWCONVERT_INPUT_LIST_H

#include <string>
#include <vector>

#include "command_line.h"

namespace owconvert {

struct Job {
  std::string input;        // path, or "-" for standard input
  std::string name;         // the input as messages name it
  std::string output;       // empty: standard output
  std::string archive_dir;  // where the members go should it be an archive
  std::string title;        // HTML page title; empty: the renderer's default
  std::string error;        // set when the operand already failed (not converted)
  // An earlier input that has the same output: this one fails if it proves
  // a document (an archive's members go elsewhere).
  std::string output_taken_by;
  // The same file as an earlier input (a name listed twice, a folder given
  // twice): passed over with a warning.
  bool repeated = false;
  bool is_document = true;  // false for a directory operand that failed as such
  // Named as an operand (or listed), not found in a directory: refusing it
  // under --strict fails the run.
  bool named = true;
  // Found in a directory under a document's name (*.ow). Other files found
  // there are opened only when they are archives, except under --strict and
  // --detect, which judge every file by its content.
  bool document_name = true;
};

struct InputList {
  std::vector<Job> jobs;
  std::string usage_error;  // the operands do not fit the options
};

InputList ListInputs(const Settings& settings);

}  // namespace owconvert

#endif  // OWCONVERT_INPUT_LIST_H
