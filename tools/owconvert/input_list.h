// Turns the operands into the list of documents to convert, each with the
// place its output goes, in a fixed order: operands as given, the documents
// of a directory sorted by path.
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
  std::string title;        // HTML page title; empty: the renderer's default
  std::string error;        // set when the operand already failed (not converted)
  bool is_document = true;  // false for a directory operand that failed as such
};

struct InputList {
  std::vector<Job> jobs;
  std::string usage_error;  // the operands do not fit the options
};

InputList ListInputs(const Settings& settings);

}  // namespace owconvert

#endif  // OWCONVERT_INPUT_LIST_H
