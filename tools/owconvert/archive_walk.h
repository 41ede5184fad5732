// The members of an archive, each converted as an input of its own below
// the archive's output folder, within the limits of --max-member-size,
// --max-unpacked, --max-ratio, --max-entries and --archive-depth.
//
// An archive whose members are cheap to pass over (an uncompressed zip, tar,
// cpio or ISO 9660 file) is read by several threads at once: each walks the
// headers and takes the next member no other has taken, so members are
// decompressed and converted in parallel while each limit is still judged
// on the same headers, in order, whichever thread meets it.
#ifndef OWCONVERT_ARCHIVE_WALK_H
#define OWCONVERT_ARCHIVE_WALK_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "result_tree.h"
#include "run_context.h"

namespace owconvert {

struct ArchiveSource {
  std::string path;                // the outermost file, as the manifest names it
  std::string member_prefix;       // the members' paths start with it ("inner.zip/")
  std::string name;                // the archive as messages name it
  std::string out_dir;             // the members' outputs go below it
  int fd = -1;                     // a file, read with pread,
  std::span<const uint8_t> bytes;  // or a buffer (fd < 0)
  uint64_t size = 0;               // the archive's size as stored
  unsigned level = 0;              // 0 for a file; 1 for an archive in an archive
  // Keeps the descriptor or the buffer alive while any reader needs it.
  std::shared_ptr<const void> keep_alive;
};

// Converts the archive's members into children of `node`, then marks the
// node done. Returns once this thread's share is done; other threads may
// still be reading members, and the last one marks the node.
void WalkArchive(RunContext& context, const ArchiveSource& source, Node& node);

}  // namespace owconvert

#endif  // OWCONVERT_ARCHIVE_WALK_H
