/*
 * Holds the slower paths of a fixed-size output buffer, which empty it into the stream. Bytes
 * already gathered go out before newer ones, so the output keeps its order.
 */
#include "output_buffer.h"

#include <algorithm>

namespace owrender {

void OutputBuffer::AppendLarge(std::string_view text) {
  WriteOut();
  // Text of kCapacity bytes or more skips the buffer; anything shorter fits, since WriteOut has
  // just emptied it.
  if (text.size() >= kCapacity) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  std::memcpy(bytes_.get(), text.data(), text.size());
  used_ = text.size();
}

void OutputBuffer::AppendLongLine(std::string_view text) {
  Append(text);
  Append('\n');
}

void OutputBuffer::AppendManySpaces(std::size_t count) {
  while (count > 0) {
    if (used_ == kCapacity) WriteOut();
    // Each pass fills the room left, so a run longer than the buffer goes out in several pieces.
    const std::size_t n = std::min(count, kCapacity - used_);
    std::memset(bytes_.get() + used_, ' ', n);
    used_ += n;
    count -= n;
  }
}

void OutputBuffer::WriteOut() {
  if (used_ > 0) out_.write(bytes_.get(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

void OutputBuffer::Finish() {
  WriteOut();
  out_.flush();
}

}  // namespace owrender
