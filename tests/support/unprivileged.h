// Tools run without privileges, for tests of permissions (which do not stop
// root): a test run as root runs the tool through setpriv as nobody (uid
// and gid 65534), so the files it gives the tool must be reachable for
// nobody.
#ifndef TESTS_SUPPORT_UNPRIVILEGED_H
#define TESTS_SUPPORT_UNPRIVILEGED_H

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace owtest {

inline constexpr char kRunAsNobody[] =
    "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// What to put in front of a shell command to run it unprivileged.
inline std::string Unprivileged() { return geteuid() == 0 ? kRunAsNobody : ""; }

// Whether commands can be run unprivileged here: false where root cannot
// become nobody (no setpriv, or not allowed to change its user).
inline bool CanRunUnprivileged() {
  if (geteuid() != 0) return true;
  return std::system((std::string(kRunAsNobody) + "true >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace owtest

#endif  // TESTS_SUPPORT_UNPRIVILEGED_H
