// What the JSON output must be, checked in the render fuzzer: one JSON
// document (RFC 8259) however the decoding ended, its strings valid UTF-8,
// as a reader that parses the whole text takes it.
#ifndef OW_FUZZ_JSON_CHECK_H
#define OW_FUZZ_JSON_CHECK_H

#include <string>
#include <string_view>

namespace owfuzz {

// Empty when `json` is exactly one JSON value with whitespace around it,
// else what is wrong and where.
std::string JsonProblem(std::string_view json);

}  // namespace owfuzz

#endif  // OW_FUZZ_JSON_CHECK_H
