/*
 * Answers the filter module's read, seek and tell calls from a librevenge stream. A seek only
 * records a position; the next read moves the stream there, so a position past the end shows as a
 * successful read of 0 bytes.
 */
#include "stream_io.h"

#include <climits>
#include <cstring>
#include <type_traits>

#include "owhostio/positioned_calls.h"

namespace libofficewriter {

struct StreamIoCalls : owhostio::PositionedCalls<StreamIoCalls> {
  static StreamIo* Self(HostIo* io) {
    static_assert(std::is_standard_layout_v<StreamIo>);
    // Valid because a standard-layout object shares its address with its first member, base_.
    return reinterpret_cast<StreamIo*>(io);
  }

  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) noexcept {
    StreamIo* self = Self(io);
    *count = 0;
    librevenge::RVNGInputStream& input = *self->input_;
    // Where long is 32 bits, the cast below would change a larger position.
    if (self->pos_ > LONG_MAX) return 0;
    if (input.tell() != self->pos_ &&
        input.seek(static_cast<long>(self->pos_), librevenge::RVNG_SEEK_SET) != 0) {
      return 0;  // past the end
    }
    unsigned long read = 0;
    const unsigned char* bytes = input.read(size, read);
    if (bytes == nullptr || read == 0) return 0;
    // Keeps the copy within buf; if the stream went further, the next read finds tell() differing
    // from pos_ and seeks back.
    if (read > size) read = size;
    std::memcpy(buf, bytes, read);
    self->pos_ += static_cast<int64_t>(read);
    *count = static_cast<uint32_t>(read);
    return 0;
  }

  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) noexcept {
    if (whence != OW_SEEK_FROM_START || offset < 0) return -1;
    Self(io)->pos_ = offset;
    return 0;
  }

  static int32_t Tell64(HostIo* io, int64_t* pos) noexcept {
    *pos = Self(io)->pos_;
    return 0;
  }
};

const HostIo StreamIo::kTable = StreamIoCalls::kTable;

int64_t StreamSize(librevenge::RVNGInputStream& input) {
  int64_t size = -1;
  if (input.seek(0, librevenge::RVNG_SEEK_END) == 0) size = input.tell();
  input.seek(0, librevenge::RVNG_SEEK_SET);
  return size;
}

}  // namespace libofficewriter
