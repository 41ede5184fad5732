/*
 * Numbers are appended as decimal digits, and storage grows by copying the bytes held into a
 * larger block.
 */
#include "byte_buffer.h"

#include <algorithm>
#include <charconv>

namespace owrender::zip {

void ByteBuffer::AppendNumber(uint64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void ByteBuffer::Grow(std::size_t more) {
  const std::size_t used = size();
  const std::size_t capacity = static_cast<std::size_t>(end_ - data_.get());
  // With 4000 of 4096 bytes used, 200 more gives 8192; doubling keeps a run of small appends from
  // copying each time.
  const std::size_t wanted = std::max({std::size_t{4096}, 2 * capacity, used + more});
  auto grown = std::make_unique_for_overwrite<char[]>(wanted);
  if (used > 0) std::memcpy(grown.get(), data_.get(), used);
  data_ = std::move(grown);
  next_ = data_.get() + used;
  end_ = data_.get() + wanted;
}

}  // namespace owrender::zip
