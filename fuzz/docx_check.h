// What every DOCX package must be, checked on a renderer's output: a ZIP
// file that libarchive reads whole (every member's CRC right), every member
// well-formed XML (libxml2), and its content types naming parts it holds.
#ifndef OW_FUZZ_DOCX_CHECK_H
#define OW_FUZZ_DOCX_CHECK_H

#include <string>
#include <string_view>

namespace owfuzz {

// Empty when the package is sound; otherwise what is wrong with it.
std::string DocxPackageFault(std::string_view package);

}  // namespace owfuzz

#endif  // OW_FUZZ_DOCX_CHECK_H
