// Zip members read again through libarchive, by any thread: a member whose
// quick read (zip_member_data.h) met a doubt is read as the walk over the
// headers would have read it, and libarchive says what is wrong with it as
// it does for any member. Readers are kept where they stopped and moved
// forward, since members are taken roughly in order: re-reading every
// member of an archive costs about one walk of its headers per thread, not
// one per member.
#ifndef OWCONVERT_MEMBER_REREADER_H
#define OWCONVERT_MEMBER_REREADER_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive_bytes.h"
#include "archive_reader.h"

namespace owconvert {

class MemberRereader {
 public:
  // Keeps up to `readers` readers between calls.
  MemberRereader(const ArchiveBytes& bytes, unsigned readers)
      : bytes_(bytes), readers_(readers) {}

  // Reads the data of the archive's entry number `index` (from 0, in the
  // order libarchive gives the headers) as ArchiveReader::ReadData does.
  bool Read(std::size_t index, std::vector<uint8_t>& data, uint64_t size_hint,
            uint64_t limit, bool& more, std::string& error);

 private:
  struct Placed {
    std::unique_ptr<ArchiveReader> reader;
    std::size_t next = 0;  // the entry its next header is
  };

  const ArchiveBytes bytes_;
  const unsigned readers_;
  std::mutex mutex_;
  std::vector<Placed> idle_;
};

}  // namespace owconvert

#endif  // OWCONVERT_MEMBER_REREADER_H
