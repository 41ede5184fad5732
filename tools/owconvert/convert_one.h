// Converts one document: opens the input, decodes it through the host kit
// into a renderer and writes the output (atomically when it is a file).
#ifndef OWCONVERT_CONVERT_ONE_H
#define OWCONVERT_CONVERT_ONE_H

#include <string>
#include <vector>

#include "command_line.h"
#include "input_list.h"
#include "owhost/module.h"

namespace owconvert {

struct Outcome {
  enum class Status {
    kConverted,   // the whole document was decoded and written
    kEndedEarly,  // the data ended early; what was decoded is written
    kFailed,      // nothing was written
  };
  Status status = Status::kFailed;
  std::string message;  // what went wrong, for kEndedEarly and kFailed
  std::vector<std::string> warnings;  // doubts about a document that converted
};

Outcome ConvertOne(const owhost::Module& module, const Job& job,
                   const Settings& settings);

}  // namespace owconvert

#endif  // OWCONVERT_CONVERT_ONE_H
