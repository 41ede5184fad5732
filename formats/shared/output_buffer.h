// The bytes a streaming renderer writes, gathered in 64 KiB and handed to
// the output stream in one write whenever the buffer is full.
#ifndef OWRENDER_OUTPUT_BUFFER_H
#define OWRENDER_OUTPUT_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace owrender {

class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = std::size_t{64} << 10;

  explicit OutputBuffer(std::ostream& out)
      : out_(out), bytes_(std::make_unique<char[]>(kCapacity)) {}

  void Append(std::string_view text) {
    const std::size_t n = text.size();
    if (n <= 16 && kCapacity - used_ >= 16) [[likely]] {
      CopyShort(bytes_.get() + used_, text.data(), n);
      used_ += n;
      return;
    }
    if (n > kCapacity - used_) {
      AppendLarge(text);
      return;
    }
    std::memcpy(bytes_.get() + used_, text.data(), n);
    used_ += n;
  }
  void Append(char c) {
    if (used_ == kCapacity) WriteOut();
    bytes_[used_++] = c;
  }
  // Room for `n` bytes (at most kCapacity) at the returned pointer, to be
  // written and then handed back, up to where they end, by Commit: for
  // writers that store blocks of a fixed size and keep only part of each.
  char* Reserve(std::size_t n) {
    if (kCapacity - used_ < n) WriteOut();
    return bytes_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }
  // `count` spaces; a few are stored as a block of a fixed size.
  void AppendSpaces(std::size_t count) {
    constexpr std::size_t kBlock = 32;
    if (count <= kBlock && kCapacity - used_ >= kBlock) [[likely]] {
      std::memset(bytes_.get() + used_, ' ', kBlock);
      used_ += count;
      return;
    }
    AppendManySpaces(count);
  }
  void AppendNumber(uint64_t value);

  // Writes everything gathered and flushes the stream.
  void Finish();

 private:
  void WriteOut();
  // Copies n bytes, at most 16, without a call: most of what a renderer
  // writes comes in such pieces. An empty view may have no data at all.
  static void CopyShort(char* to, const char* from, std::size_t n) {
    auto copy = [&]<typename Word>(Word, std::size_t at) {
      Word word;
      std::memcpy(&word, from + at, sizeof word);
      std::memcpy(to + at, &word, sizeof word);
    };
    if (n >= 8) {
      copy(uint64_t{}, 0);
      copy(uint64_t{}, n - 8);
    } else if (n >= 4) {
      copy(uint32_t{}, 0);
      copy(uint32_t{}, n - 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  void AppendLarge(std::string_view text);
  void AppendManySpaces(std::size_t count);

  std::ostream& out_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
};

}  // namespace owrender

#endif  // OWRENDER_OUTPUT_BUFFER_H
