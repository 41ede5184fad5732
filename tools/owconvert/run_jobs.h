// Converts the listed documents on a pool of threads and reports each one
// on standard error in list order, whatever order they finish in.
#ifndef OWCONVERT_RUN_JOBS_H
#define OWCONVERT_RUN_JOBS_H

#include <cstddef>
#include <vector>

#include "command_line.h"
#include "input_list.h"
#include "owhost/module.h"

namespace owconvert {

struct Tally {
  // Documents.
  std::size_t converted = 0;
  std::size_t ended_early = 0;
  std::size_t failed = 0;
  // Directory operands that gave no document.
  std::size_t failed_directories = 0;
};

Tally RunJobs(const owhost::Module& module, const std::vector<Job>& jobs,
              const Settings& settings);

}  // namespace owconvert

#endif  // OWCONVERT_RUN_JOBS_H
