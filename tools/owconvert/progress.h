// The progress line of a long run on a terminal: files done of the total
// (an operand's file, or each file a directory or a list gave, all known
// before the run starts), the archive members done, megabytes done of the
// total, speed and time left, redrawn at most ten times a second on
// standard error and cleared before any other message.
#ifndef OWCONVERT_PROGRESS_H
#define OWCONVERT_PROGRESS_H

#include <chrono>
#include <cstdint>

namespace owconvert {

class Progress {
 public:
  Progress(bool enabled, uint64_t total_files, uint64_t total_bytes);

  // Counts a file done, with its `bytes` of the total.
  void FileDone(uint64_t bytes);
  // Counts an archive's member done.
  void MemberDone();
  // Draws the line, unless it was drawn less than a tenth of a second ago
  // (and then cleared or not).
  void Draw();
  // Clears the line, if drawn, before another message.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  uint64_t total_files_;
  uint64_t total_bytes_;
  uint64_t files_ = 0;
  uint64_t members_ = 0;
  uint64_t bytes_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point drawn_at_{};
  bool drawn_ = false;
};

}  // namespace owconvert

#endif  // OWCONVERT_PROGRESS_H
