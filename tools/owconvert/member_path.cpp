/*
 * Rebuilds a member's name from its components, dropping those that lead nowhere, or refuses it
 * with a reason: "./a//b.ow" becomes "a/b.ow".
 */
#include "member_path.h"

namespace owconvert {

MemberPath CleanMemberPath(std::string_view name) {
  MemberPath path;
  if (name.empty()) {
    path.refusal = "has an empty name; not converted";
    return path;
  }
  if (name.front() == '/') {
    path.refusal = "has an absolute path; not converted";
    return path;
  }
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Components before the ".." may already be stored, as "a" is for "a/../b"; a refused path
      // must not carry them.
      path.relative.clear();
      path.refusal =
          "has '..' in its path, which would lead out of the output folder; "
          "not converted";
      return path;
    }
    if (!path.relative.empty()) path.relative += '/';
    path.relative.append(part);
  }
  return path;
}

}  // namespace owconvert
