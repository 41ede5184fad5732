// Writes a file under a temporary name beside it and renames it into place
// once complete, so readers never see a half-written document.
#ifndef OWWRITE_TOOL_ATOMIC_FILE_H
#define OWWRITE_TOOL_ATOMIC_FILE_H

#include <string>
#include <string_view>

namespace owwrite::tool {

// Returns an empty string on success, else why it failed (errno text).
// On failure nothing is left behind and an existing file at `path` is kept.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace owwrite::tool

#endif  // OWWRITE_TOOL_ATOMIC_FILE_H
