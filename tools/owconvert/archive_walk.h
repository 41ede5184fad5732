// The members of an archive, each converted as an input of its own below
// the archive's output folder, within the limits of --max-member-size,
// --max-unpacked, --max-ratio, --max-entries and --archive-depth.
//
// One thread walks the headers in order, judges the limits and each header,
// and reads the members' data through libarchive (decompressing a tar.xz
// or a 7z as it goes; a gzip file is inflated a few blocks ahead by a
// thread of its own); the members are converted by whichever threads are
// free, the walking one among them when the others are busy, so that
// reading and converting overlap. A zip file's stored and deflated members
// are not read by the walk at all: the thread that converts one reads it
// straight from the file through the central directory (zip_member_data.h),
// so that members are inflated in parallel.
#ifndef OWCONVERT_ARCHIVE_WALK_H
#define OWCONVERT_ARCHIVE_WALK_H

#include <cstdint>
#include <memory>
#include <string>

#include "archive_bytes.h"
#include "result_tree.h"
#include "run_context.h"

namespace owconvert {

struct ArchiveSource {
  std::string path;           // the outermost file, as the manifest names it
  std::string member_prefix;  // the members' paths start with it ("inner.zip/")
  std::string name;           // the archive as messages name it
  std::string out_dir;        // the members' outputs go below it
  ArchiveBytes bytes;         // the archive as stored
  unsigned level = 0;         // 0 for a file; 1 for an archive in an archive
  // Keeps the descriptor or the buffer alive while any thread needs it.
  std::shared_ptr<const void> keep_alive;
};

// Converts the archive's members into children of `node`, then marks the
// node done. Returns once the walk is over; other threads may still be
// converting members, and the last one marks the node.
void WalkArchive(RunContext& context, const ArchiveSource& source, Node& node);

}  // namespace owconvert

#endif  // OWCONVERT_ARCHIVE_WALK_H
