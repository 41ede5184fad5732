/*
 * Counts finished files, members and bytes, and draws them as one line that overwrites itself.
 * Clear removes the line so that another message can take its place, and the next Draw puts it
 * back once the interval has passed.
 */
#include "progress.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace owconvert {
namespace {

std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", bytes / 1e6);
  return text;
}

// Rounds to whole seconds and shows hours only when there are any: 75 gives "1:15", 3725 gives
// "1:02:05".
std::string Duration(double seconds) {
  const long long whole = std::llround(seconds);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

Progress::Progress(bool enabled, uint64_t total_files, uint64_t total_bytes)
    : enabled_(enabled), total_files_(total_files), total_bytes_(total_bytes) {}

void Progress::FileDone(uint64_t bytes) {
  ++files_;
  bytes_ += bytes;
}

void Progress::MemberDone() { ++members_; }

void Progress::Draw() {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  // Timed from the last drawing, even when a message cleared it since: a
  // run of many messages redraws it no more often than the others.
  if (drawn_at_ != Clock::time_point{} &&
      now - drawn_at_ < std::chrono::milliseconds(100))
    return;
  drawn_at_ = now;
  drawn_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // The average since the start, not the current speed.
  const double speed = seconds > 0 ? static_cast<double>(bytes_) / seconds : 0;
  std::string line = "owconvert: " + std::to_string(files_) + " of " +
                     std::to_string(total_files_) +
                     (total_files_ == 1 ? " file, " : " files, ");
  if (members_ > 0) {
    line += std::to_string(members_) + (members_ == 1 ? " member, " : " members, ");
  }
  line += Megabytes(static_cast<double>(bytes_)) + " of " +
          Megabytes(static_cast<double>(total_bytes_)) + " MB, " + Megabytes(speed) +
          " MB/s";
  // With 40 of 100 MB done in 10 s, the speed is 4 MB/s and "0:15" is left. Without a speed there
  // is nothing to divide by.
  if (speed > 0 && total_bytes_ > bytes_) {
    line += ", " + Duration(static_cast<double>(total_bytes_ - bytes_) / speed) + " left";
  }
  // Returns to the first column and erases the line. No newline follows, hence the flush.
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
}

void Progress::Clear() {
  if (!enabled_ || !drawn_) return;
  std::fputs("\r\033[K", stderr);
  drawn_ = false;
}

}  // namespace owconvert
