// Reads a file descriptor to its end (standard input, a pipe, a file).
#ifndef OWTOOL_READ_ALL_H
#define OWTOOL_READ_ALL_H

#include <cstdint>
#include <vector>

namespace owtool {

// Appends everything `fd` holds to `data`. 0, or the errno value of the read
// that failed (EISDIR for a directory, EIO, ...).
int ReadAll(int fd, std::vector<uint8_t>& data);

// Fills `data` from the start of the file `fd`, keeping what there is when
// the file is shorter. 0, or the errno value of the read that failed.
int ReadFromStart(int fd, std::vector<uint8_t>& data);

}  // namespace owtool

#endif  // OWTOOL_READ_ALL_H
