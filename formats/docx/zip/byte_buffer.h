// Bytes gathered in memory that grows as needed and keeps its size when
// cleared, so that a buffer reused from chunk to chunk stops allocating
// once it has held the largest.
#ifndef OWRENDER_DOCX_ZIP_BYTE_BUFFER_H
#define OWRENDER_DOCX_ZIP_BYTE_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace owrender::zip {

class ByteBuffer {
 public:
  void Append(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(end_ - next_)) [[unlikely]]
      Grow(bytes.size());
    if (!bytes.empty()) std::memcpy(next_, bytes.data(), bytes.size());
    next_ += bytes.size();
  }
  void Append(char c) {
    if (next_ == end_) [[unlikely]]
      Grow(1);
    *next_++ = c;
  }
  void AppendNumber(uint64_t value);
  // For writers that store bytes through a pointer: Reserve gives room for
  // `n` bytes at the end, Room as much beyond `at` (a pointer into room got
  // before, up to which the bytes are written), moving them when it grows,
  // and Commit ends the bytes in use at `at`.
  char* Reserve(std::size_t n) { return Room(next_, n); }
  char* Room(char* at, std::size_t n) {
    if (n > static_cast<std::size_t>(end_ - at)) [[unlikely]] {
      next_ = at;
      Grow(n);
      at = next_;
    }
    return at;
  }
  void Commit(char* at) { next_ = at; }
  // The bytes of a trivially copyable value, as they are in memory.
  template <typename T>
  void AppendObject(const T& value) {
    Append(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
  }

  std::string_view view() const { return {data_.get(), size()}; }
  std::size_t size() const { return static_cast<std::size_t>(next_ - data_.get()); }
  char* data() { return data_.get(); }
  void Clear() { next_ = data_.get(); }

 private:
  // Makes room for `more` bytes beyond those in use.
  void Grow(std::size_t more);

  std::unique_ptr<char[]> data_;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace owrender::zip

#endif  // OWRENDER_DOCX_ZIP_BYTE_BUFFER_H
