// Documents for the detection tests: what our writer makes, and what other
// writers may make of the same structure (other padding, bare code-page
// bytes, the widest rulers).
#ifndef OWFORMAT_TESTS_DOCUMENT_SAMPLES_H
#define OWFORMAT_TESTS_DOCUMENT_SAMPLES_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "other_files.h"

namespace owformat::testing {

// Generated documents of every kind, from the smallest size up, with seeds
// 1 to `seeds`.
std::vector<NamedFile> GeneratedDocuments(int seeds = 3);

// The example documents, written from their markup.
std::vector<NamedFile> ExampleDocuments();

// Documents built to the format's limits or written differently from ours.
std::vector<NamedFile> OtherWritersDocuments();

inline std::span<const uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace owformat::testing

#endif  // OWFORMAT_TESTS_DOCUMENT_SAMPLES_H
