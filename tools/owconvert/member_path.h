// Where an archive member's output may go: the member's path made relative
// and clean, or why it has no place below the output folder. A path is
// never bent to fit: one with a ".." component or an absolute one is
// refused, so no member can reach outside the folder.
#ifndef OWCONVERT_MEMBER_PATH_H
#define OWCONVERT_MEMBER_PATH_H

#include <string>
#include <string_view>

namespace owconvert {

struct MemberPath {
  std::string relative;  // "a/b.ow": no "." or empty components
  std::string refusal;   // set when the path is refused
};

// An empty `relative` with no refusal names the archive's own top folder
// ("./"), which holds nothing to convert.
MemberPath CleanMemberPath(std::string_view name);

}  // namespace owconvert

#endif  // OWCONVERT_MEMBER_PATH_H
