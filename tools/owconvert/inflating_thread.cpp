/*
 * One thread fills the ring and one reader empties it, kept apart by counters that only grow:
 * released_ <= taken_ <= filled_ <= released_ + 4. A block's slot is its number modulo 4, so with
 * filled_ at 5 and released_ at 2 the next goes to slot 1. Blocks already filled reach the reader
 * before the end or an error does.
 */
#include "inflating_thread.h"

#include <utility>

namespace owconvert {

InflatingThread::InflatingThread(std::unique_ptr<DecompressedStream> stream)
    : stream_(std::move(stream)), thread_([this] { Run(); }) {}

InflatingThread::~InflatingThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void InflatingThread::Run() {
  for (;;) {
    std::size_t slot = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || filled_ - released_ < kBlocks; });
      if (stopping_) return;
      slot = filled_ % kBlocks;
    }
    std::vector<uint8_t>& block = blocks_[slot];
    if (block.empty()) block.resize(kBlockSize);
    // Runs unlocked so that the reader can go on meanwhile; it cannot reach this slot until
    // filled_ grows.
    const std::ptrdiff_t count = stream_->Inflate(block);
    {
      std::lock_guard lock(mutex_);
      if (count > 0) {
        sizes_[slot] = static_cast<std::size_t>(count);
        ++filled_;
      } else {
        if (count < 0) error_ = stream_->error();
        finished_ = true;
      }
    }
    changed_.notify_all();
    if (count <= 0) return;
  }
}

bool InflatingThread::Next(std::span<const uint8_t>& block, std::string& error) {
  std::unique_lock lock(mutex_);
  // Asking for another block gives back the previous one, whose slot may now be overwritten.
  if (released_ < taken_) {
    ++released_;
    changed_.notify_all();
  }
  changed_.wait(lock, [this] { return filled_ > taken_ || finished_; });
  if (filled_ > taken_) {
    const std::size_t slot = taken_ % kBlocks;
    block = std::span(blocks_[slot]).first(sizes_[slot]);
    ++taken_;
    return true;
  }
  block = {};
  if (error_.empty()) return true;
  error = error_;
  return false;
}

}  // namespace owconvert
