// The documents the fault tests walk: the examples, translated by the writer,
// and a generated document of each kind. OW_FAULT_SAMPLES (a comma list of
// names) narrows them down.
#ifndef TESTS_FAULT_SAMPLE_DOCUMENTS_H
#define TESTS_FAULT_SAMPLE_DOCUMENTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace owfault {

struct Sample {
  std::string name;
  std::vector<uint8_t> bytes;
};

const std::vector<Sample>& Samples();

// Prints and records one figure of a walk, e.g. "I/O fault points walked".
void ReportFigure(const std::string& key, const std::string& what, uint64_t value);

}  // namespace owfault

#endif
