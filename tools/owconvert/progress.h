// The progress line of a long run on a terminal: inputs done, bytes done of
// the total, speed and time left, redrawn at most ten times a second on
// standard error and cleared before any other message.
#ifndef OWCONVERT_PROGRESS_H
#define OWCONVERT_PROGRESS_H

#include <chrono>
#include <cstdint>

namespace owconvert {

class Progress {
 public:
  Progress(bool enabled, uint64_t total_bytes);

  // Counts an input done, and `bytes` of the total.
  void Advance(uint64_t inputs, uint64_t bytes);
  // Draws the line, unless it was drawn less than a tenth of a second ago.
  void Draw();
  // Clears the line, if drawn, before another message.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  uint64_t total_bytes_;
  uint64_t inputs_ = 0;
  uint64_t bytes_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point drawn_at_{};
  bool drawn_ = false;
};

}  // namespace owconvert

#endif  // OWCONVERT_PROGRESS_H
