// SHA-256 digests of inputs, for the manifest: whole buffers, or a file
// read through its descriptor without moving its offset.
#ifndef OWCONVERT_SHA256_H
#define OWCONVERT_SHA256_H

#include <cstdint>
#include <span>
#include <string>

namespace owconvert {

// The digest in lower-case hexadecimal.
std::string Sha256Hex(std::span<const uint8_t> bytes);

// The digest of the `size` bytes of the file open on `fd`, read with
// pread. Empty when a read fails or the file is shorter than `size`.
std::string Sha256HexOfFile(int fd, uint64_t size);

}  // namespace owconvert

#endif  // OWCONVERT_SHA256_H
