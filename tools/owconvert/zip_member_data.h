// A zip member's data read straight from the archive's bytes, by whichever
// thread converts it: a stored member copied, a deflated one inflated in
// one call with libdeflate, which is about three times as fast as zlib's
// streaming inflate libarchive uses; the CRC-32 taken with libdeflate too.
#ifndef OWCONVERT_ZIP_MEMBER_DATA_H
#define OWCONVERT_ZIP_MEMBER_DATA_H

#include <cstdint>
#include <vector>

#include "archive_bytes.h"
#include "zip_directory.h"

namespace owconvert {

// Whether ReadZipMemberData can read the member: stored or deflated, and
// not encrypted.
bool ReadsZipMember(const ZipMember& member);

// Reads the member's data into `data` (replacing what it held; its capacity
// is reused). True only when the data is exactly what the directory
// promises: the compressed bytes used to the last, the size and the CRC-32.
// On any doubt false: the caller then reads the member through libarchive,
// which says what is wrong as it does for any member.
bool ReadZipMemberData(const ArchiveBytes& bytes, const ZipMember& member,
                       std::vector<uint8_t>& data);

}  // namespace owconvert

#endif  // OWCONVERT_ZIP_MEMBER_DATA_H
