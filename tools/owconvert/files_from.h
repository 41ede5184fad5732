// The names of a --files-from list: one per line, or ending with NUL (-0),
// as find -print0 writes them.
#ifndef OWCONVERT_FILES_FROM_H
#define OWCONVERT_FILES_FROM_H

#include <string>
#include <vector>

namespace owconvert {

// Appends the names in the file at `path` ("-": standard input) to `names`;
// empty names are left out. Empty on success, else a one-line message.
std::string ReadNameList(const std::string& path, bool null_separated,
                         std::vector<std::string>& names);

}  // namespace owconvert

#endif  // OWCONVERT_FILES_FROM_H
