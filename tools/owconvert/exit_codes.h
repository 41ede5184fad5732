// Exit statuses of owconvert, as --help and the manual page list them.
#ifndef OWCONVERT_EXIT_CODES_H
#define OWCONVERT_EXIT_CODES_H

namespace owconvert {

inline constexpr int kExitSuccess = 0;  // every document converted completely
inline constexpr int kExitPartial = 1;  // a document failed or ended early
inline constexpr int kExitUsage = 2;    // bad options or operands; nothing done
inline constexpr int kExitFatal = 3;    // the filter module could not be loaded

}  // namespace owconvert

#endif  // OWCONVERT_EXIT_CODES_H
