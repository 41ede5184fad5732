// HostIo wrapper that writes one line per call with arguments and result.
#include <cinttypes>

#include "io_object_support.h"
#include "owhost/io_objects.h"

namespace owhost {

// Each call goes to the inner object first and is logged afterwards, so the line can show the
// result. The inner return code is passed on unchanged.
struct TraceIoCalls {
  static TraceIo* Self(HostIo* io) { return SelfFromIo<TraceIo>(io); }
  // The inner functions expect their own object as first argument, so calls pass this pointer and
  // not the wrapper's.
  static HostIo* Inner(HostIo* io) { return Self(io)->inner_; }

  // The format reaches fprintf unchecked against the arguments, so each caller must match its
  // specifiers to the exact argument types.
  template <typename... Args>
  static void Line(HostIo* io, const char* format, Args... args) {
    TraceIo* self = Self(io);
    std::fprintf(self->out_, "%s: ", self->label_.c_str());
    std::fprintf(self->out_, format, args...);
    std::fputc('\n', self->out_);
  }

  static int32_t Read(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) noexcept {
    const int32_t rc = Inner(io)->Read(Inner(io), buf, size, count);
    // A read of 4096 bytes that yields 100 logs "Read(size=4096) -> 0 count=100" after the label.
    Line(io, "Read(size=%" PRIu32 ") -> %" PRId32 " count=%" PRIu32, size, rc, *count);
    return rc;
  }

  static int32_t Seek(HostIo* io, uint16_t whence, uint32_t offset) noexcept {
    const int32_t rc = Inner(io)->Seek(Inner(io), whence, offset);
    // The braces widen the 16-bit whence to the unsigned int that %u expects.
    Line(io, "Seek(whence=%u, offset=%" PRIu32 ") -> %" PRId32, unsigned{whence}, offset,
         rc);
    return rc;
  }

  static int32_t Tell(HostIo* io, uint32_t* pos) noexcept {
    const int32_t rc = Inner(io)->Tell(Inner(io), pos);
    Line(io, "Tell() -> %" PRId32 " pos=%" PRIu32, rc, *pos);
    return rc;
  }

  static int32_t GetInfo(HostIo* io, uint32_t query, void* info) noexcept {
    const int32_t rc = Inner(io)->GetInfo(Inner(io), query, info);
    // The info buffer is not logged, as its layout depends on the query.
    Line(io, "GetInfo(query=%" PRIu32 ") -> %" PRId32, query, rc);
    return rc;
  }

  static int32_t Seek64(HostIo* io, uint16_t whence, int64_t offset) noexcept {
    const int32_t rc = Inner(io)->Seek64(Inner(io), whence, offset);
    Line(io, "Seek64(whence=%u, offset=%" PRId64 ") -> %" PRId32, unsigned{whence},
         offset, rc);
    return rc;
  }

  static int32_t Tell64(HostIo* io, int64_t* pos) noexcept {
    const int32_t rc = Inner(io)->Tell64(Inner(io), pos);
    Line(io, "Tell64() -> %" PRId32 " pos=%" PRId64, rc, *pos);
    return rc;
  }

  // Entries are positional and must follow the field order of HostIo. The three nulls are slots 0,
  // 2 and 6, which the module never calls.
  static constexpr HostIo kTable = {nullptr, Read,    nullptr, Seek,  Tell,
                                    GetInfo, nullptr, Seek64,  Tell64};
};

// The inner object and the output file are held as plain pointers and used on every call, so both
// must stay valid as long as calls arrive.
TraceIo::TraceIo(HostIo* inner, std::FILE* out, std::string label)
    : base_(WrapperTable(TraceIoCalls::kTable, inner)),
      inner_(inner),
      out_(out),
      label_(std::move(label)) {}

}  // namespace owhost
