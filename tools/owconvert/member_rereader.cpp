/*
 * Lends readers out of a shared pool. Read takes one out under the lock, moves it forward without
 * the lock, so threads can read at once, and then puts it back.
 */
#include "member_rereader.h"

#include <algorithm>

namespace owconvert {

bool MemberRereader::Read(std::size_t index, std::vector<uint8_t>& data,
                          uint64_t size_hint, uint64_t limit, bool& more,
                          std::string& error) {
  Placed placed;
  {
    std::lock_guard lock(mutex_);
    // The reader nearest before the entry, if any is not past it.
    auto best = idle_.end();
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
      if (it->next <= index && (best == idle_.end() || it->next > best->next)) best = it;
    }
    if (best != idle_.end()) {
      placed = std::move(*best);
      idle_.erase(best);
    }
  }
  if (!placed.reader) {
    placed.reader = ArchiveReader::Open(bytes_, error);
    if (!placed.reader) return false;
  }
  // With `next` at 3 and `index` 5 this reads headers 3, 4 and 5, so the data that follows is
  // entry 5's.
  for (; placed.next <= index; ++placed.next) {
    ArchiveEntry entry;
    const ArchiveReader::Step step = placed.reader->Next(entry, error);
    if (step == ArchiveReader::Step::kEnd) error = "the archive ends before it";
    if (step != ArchiveReader::Step::kEntry) return false;
  }
  const bool read = placed.reader->ReadData(data, size_hint, limit, more, error);
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(placed));
  if (idle_.size() > readers_) {
    // Over the limit, the reader furthest back is dropped.
    idle_.erase(std::min_element(
        idle_.begin(), idle_.end(),
        [](const Placed& a, const Placed& b) { return a.next < b.next; }));
  }
  return read;
}

}  // namespace owconvert
