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
    if (text.empty()) return;  // an empty view may have no data at all
    if (text.size() > kCapacity - used_) {
      AppendLarge(text);
      return;
    }
    std::memcpy(bytes_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Append(char c) {
    if (used_ == kCapacity) WriteOut();
    bytes_[used_++] = c;
  }
  void AppendNumber(uint64_t value);

  // Writes everything gathered and flushes the stream.
  void Finish();

 private:
  void AppendLarge(std::string_view text);
  void WriteOut();

  std::ostream& out_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
};

}  // namespace owrender

#endif  // OWRENDER_OUTPUT_BUFFER_H
