// The bytes a streaming renderer writes, gathered in 64 KiB and handed to
// the output stream in one write whenever the buffer is full.
#ifndef OWRENDER_OUTPUT_BUFFER_H
#define OWRENDER_OUTPUT_BUFFER_H

#include <charconv>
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
    if (n <= kShort && kCapacity - used_ >= kShort) [[likely]] {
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
  // `text` and a line end, with one test for room when the text is short.
  void AppendLine(std::string_view text) {
    const std::size_t n = text.size();
    const std::size_t used = used_;
    if (n < kShort && kCapacity - used >= kShort) [[likely]] {
      char* const at = bytes_.get() + used;
      CopyShort(at, text.data(), n);
      at[n] = '\n';
      used_ = used + n + 1;
      return;
    }
    AppendLongLine(text);
  }
  // Room for `n` bytes (at most kCapacity) at the returned pointer, to be
  // written and then handed back, up to where they end, by Commit: for
  // writers that store blocks of a fixed size and keep only part of each.
  char* Reserve(std::size_t n) {
    if (kCapacity - used_ < n) WriteOut();
    return bytes_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }
  // The end of the room Reserve hands out.
  char* RoomEnd() const { return bytes_.get() + kCapacity; }
  // Write into room got from Reserve and return the end of what they wrote.
  static char* PutAt(char* at, std::string_view text) {
    if (text.size() <= kShort) [[likely]] {
      CopyShort(at, text.data(), text.size());
    } else {
      std::memcpy(at, text.data(), text.size());
    }
    return at + text.size();
  }
  static constexpr std::size_t kMaxNumber = 20;  // digits of a uint64_t
  // Numbers below 100 (character heights, fonts, most counts) without a
  // call.
  static char* PutNumberAt(char* at, uint64_t value) {
    if (value >= 100) return std::to_chars(at, at + kMaxNumber, value).ptr;
    if (value < 10) {
      *at = static_cast<char>('0' + value);
      return at + 1;
    }
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
  }
  // `count` spaces; up to kSpaceBlock are stored as a block of that size.
  static constexpr std::size_t kSpaceBlock = 32;
  void AppendSpaces(std::size_t count) {
    if (count <= kSpaceBlock && kCapacity - used_ >= kSpaceBlock) [[likely]] {
      std::memset(bytes_.get() + used_, ' ', kSpaceBlock);
      used_ += count;
      return;
    }
    AppendManySpaces(count);
  }
  void AppendNumber(uint64_t value) { Commit(PutNumberAt(Reserve(kMaxNumber), value)); }

  // Writes everything gathered and flushes the stream.
  void Finish();

 private:
  void WriteOut();
  static constexpr std::size_t kShort = 64;
  // Copies n bytes, at most kShort, without a call: most of what a renderer
  // writes comes in such pieces. An empty view may have no data at all.
  static void CopyShort(char* to, const char* from, std::size_t n) {
    auto copy = [&]<typename Word>(Word, std::size_t at) {
      Word word;
      std::memcpy(&word, from + at, sizeof word);
      std::memcpy(to + at, &word, sizeof word);
    };
    struct Block16 {
      char bytes[16];
    };
    if (n >= 32) {
      copy(Block16{}, 0);
      copy(Block16{}, 16);
      copy(Block16{}, n - 32);
      copy(Block16{}, n - 16);
    } else if (n >= 16) {
      copy(Block16{}, 0);
      copy(Block16{}, n - 16);
    } else if (n >= 8) {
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
  void AppendLongLine(std::string_view text);
  void AppendManySpaces(std::size_t count);

  std::ostream& out_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
};

// A position in an OutputBuffer held in a local variable while a writer
// stores many small pieces into reserved room: a store through a char
// pointer may change any object, so the buffer's own fields would otherwise
// be read again after each one. Bytes written through the cursor reach the
// buffer at Commit; writes through the buffer itself go between a Commit and
// a Resume.
class OutputCursor {
 public:
  explicit OutputCursor(OutputBuffer& out)
      : out_(out), at_(out.Reserve(0)), end_(out.RoomEnd()) {}

  // Room for `n` bytes (at most kCapacity) at the returned pointer, to be
  // written and then passed to Advance up to where they end.
  char* Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) [[unlikely]] {
      out_.Commit(at_);
      at_ = out_.Reserve(n);
    }
    return at_;
  }
  void Advance(char* to) { at_ = to; }
  // Appends `text` of any size.
  void Append(std::string_view text) {
    if (text.size() <= OutputBuffer::kCapacity) [[likely]] {
      Advance(OutputBuffer::PutAt(Room(text.size()), text));
      return;
    }
    Commit().Append(text);
    Resume();
  }
  // Appends `count` spaces, as OutputBuffer::AppendSpaces.
  void AppendSpaces(std::size_t count) {
    if (count <= OutputBuffer::kSpaceBlock) [[likely]] {
      char* const at = Room(OutputBuffer::kSpaceBlock);
      std::memset(at, ' ', OutputBuffer::kSpaceBlock);
      Advance(at + count);
      return;
    }
    Commit().AppendSpaces(count);
    Resume();
  }
  // Hands what was written to the buffer, for writes through it.
  OutputBuffer& Commit() {
    out_.Commit(at_);
    return out_;
  }
  // Goes on after what was written through the buffer.
  void Resume() { at_ = out_.Reserve(0); }

 private:
  OutputBuffer& out_;
  char* at_;
  char* const end_;
};

}  // namespace owrender

#endif  // OWRENDER_OUTPUT_BUFFER_H
