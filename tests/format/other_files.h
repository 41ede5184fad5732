// Small stand-ins for the files a backup holds besides documents: text,
// images, executables, compressed streams, random bytes. Each is the real
// format's header followed by what its body looks like (compressed data is
// as good as random), made in memory with fixed seeds.
#ifndef OWFORMAT_TESTS_OTHER_FILES_H
#define OWFORMAT_TESTS_OTHER_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace owformat::testing {

struct NamedFile {
  std::string name;
  std::string bytes;
};

// Random bytes of `size`, the same for the same seed.
std::string RandomBytes(std::size_t size, uint64_t seed);

// English prose with line feeds, about `size` bytes.
std::string Prose(std::size_t size);

// Text files: prose, source code, CSV.
std::vector<NamedFile> TextFiles();

// Binary files: images, executables, compressed streams, UTF-16 text,
// random bytes in a few sizes, all 0xFF.
std::vector<NamedFile> BinaryFiles();

// Both, and a file of 0x00 bytes.
std::vector<NamedFile> OtherFiles();

}  // namespace owformat::testing

#endif  // OWFORMAT_TESTS_OTHER_FILES_H
