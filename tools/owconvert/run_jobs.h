// Converts the listed inputs on a pool of threads and reports each one on
// standard error (with --detect, its verdict on standard output) in list
// order, whatever order they finish in; archives' members in their order.
#ifndef OWCONVERT_RUN_JOBS_H
#define OWCONVERT_RUN_JOBS_H

#include <cstddef>
#include <string>
#include <vector>

#include "command_line.h"
#include "input_list.h"
#include "owhost/module.h"

namespace owconvert {

struct Tally {
  // Documents (and, without --strict, other files converted all the same).
  std::size_t converted = 0;
  std::size_t ended_early = 0;
  std::size_t failed = 0;
  std::size_t skipped = 0;        // not documents, links, archives nested too deep
  std::size_t refused = 0;        // named inputs --strict refused
  std::size_t done_before = 0;    // --resume: finished by an earlier run
  std::size_t not_documents = 0;  // --detect
  // Directory operands that gave no document.
  std::size_t failed_directories = 0;
  std::string manifest_error;       // the manifest could not be opened or read
  std::string manifest_incomplete;  // entries of the run are missing from it
};

Tally RunJobs(const owhost::Module& module, const std::vector<Job>& jobs,
              const Settings& settings);

}  // namespace owconvert

#endif  // OWCONVERT_RUN_JOBS_H
