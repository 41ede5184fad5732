// What an ODF output must be, checked in the render fuzzer: every XML
// document well formed (libxml2's parser), and a package whose first member
// is the mimetype, stored, without extra fields, followed by exactly the
// parts the generator's manifest lists, each of them well formed.
#ifndef OW_FUZZ_ODF_CHECKS_H
#define OW_FUZZ_ODF_CHECKS_H

#include <string>
#include <string_view>

namespace owfuzz {

// Empty when `xml` is a well-formed XML document, else what is wrong.
std::string XmlProblem(std::string_view xml);

// Empty when `package` is a valid ODF text package, else what is wrong.
std::string PackageProblem(std::string_view package);

}  // namespace owfuzz

#endif  // OW_FUZZ_ODF_CHECKS_H
