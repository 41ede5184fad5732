// A compressed stream (gzip, zstd: decompressed_stream.h) decompressed on
// a thread of its own into a small ring of blocks, a few blocks ahead of
// its reader, so that decompressing overlaps whatever the reader does with
// the bytes, at one job too. The ring bounds the memory whatever the
// stream decompresses to; the thread waits while the
// ring is full and stops when the reader is destroyed.
#ifndef OWCONVERT_INFLATING_THREAD_H
#define OWCONVERT_INFLATING_THREAD_H

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "archive_bytes.h"
#include "decompressed_stream.h"

namespace owconvert {

class InflatingThread {
 public:
  explicit InflatingThread(std::unique_ptr<DecompressedStream> stream);
  ~InflatingThread();
  InflatingThread(const InflatingThread&) = delete;
  InflatingThread& operator=(const InflatingThread&) = delete;

  // The next block of inflated bytes, valid until the next call; empty at
  // the end of the stream. False with `error` set when it cannot be read.
  bool Next(std::span<const uint8_t>& block, std::string& error);

 private:
  static constexpr std::size_t kBlocks = 4;
  static constexpr std::size_t kBlockSize = 512 * 1024;

  void Run();

  const std::unique_ptr<DecompressedStream> stream_;  // used by the thread alone
  std::array<std::vector<uint8_t>, kBlocks> blocks_;
  std::array<std::size_t, kBlocks> sizes_{};

  std::mutex mutex_;  // guards what follows
  std::condition_variable changed_;
  uint64_t filled_ = 0;    // blocks the thread has filled,
  uint64_t taken_ = 0;     // the reader has taken,
  uint64_t released_ = 0;  // and the reader is done with
  bool finished_ = false;  // the thread has filled its last block
  bool stopping_ = false;
  std::string error_;
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace owconvert

#endif  // OWCONVERT_INFLATING_THREAD_H
