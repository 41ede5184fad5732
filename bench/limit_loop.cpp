#include "limit_loop.h"

#include <cstdlib>
#include <new>

namespace owbench {

uint16_t LimitFill(LimitReader* r) {
  uint32_t filled = 0;
  if (r->io->Read(r->io, r->buffer, r->size, &filled) != 0 || filled == 0) {
    r->count = 0;
    return kLimitEnd;
  }
  r->next = r->buffer + 1;
  r->count = static_cast<int32_t>(filled - 1);
  return r->buffer[0];
}

namespace {

// 0x20 to 0x7E, in one comparison.
bool IsLimitCharacter(uint16_t t) {
  return static_cast<uint16_t>(t - 0x20) <= 0x7E - 0x20;
}

// Reports the toggle of the attribute with flag bit; returns the new flags.
uint8_t ReportToggle(uint8_t flags, uint8_t bit, uint32_t attribute,
                     const ReportOutput* out) {
  flags ^= bit;
  out->property(OW_PROP_ATTRIBUTE, attribute, (flags & bit) != 0 ? 1 : 0, 0, out->user1,
                out->user2);
  return flags;
}

bool StopAsked(const ReportOutput* out) {
  return out->line_break(OW_BREAK_LINE, 0, out->user1, out->user2) == OW_BREAK_STOP;
}

// Runs loop over the whole of io with a heap buffer of buffer_size bytes.
template <typename Output>
void DecodeWith(void (*loop)(LimitReader*, const Output*), HostIo* io,
                uint32_t buffer_size, const Output& out) {
  auto* buffer = static_cast<uint8_t*>(std::malloc(buffer_size));
  if (buffer == nullptr) throw std::bad_alloc();
  LimitReader reader{0, buffer, io, buffer, buffer_size};
  loop(&reader, &out);
  std::free(buffer);
}

}  // namespace

void RunLimitLoop(LimitReader* r, const CharacterOutput* out) {
  for (;;) {
    const uint16_t t = LimitReadByte(r);
    if (IsLimitCharacter(t)) [[likely]] {
      out->emit(t, out->user1, out->user2);
    } else if (t == kLimitEnd) {
      return;
    }
  }
}

void RunReportingLimitLoop(LimitReader* r, const ReportOutput* out) {
  uint8_t flags = 0;
  for (;;) {
    const uint16_t t = LimitReadByte(r);
    // Characters first, as in the limit loop, so that they cost the same.
    if (IsLimitCharacter(t)) [[likely]] {
      out->character(t, out->user1, out->user2);
      continue;
    }
    switch (t) {
      case 0x10:
      case 0x1E:
        out->special(OW_SPECIAL_TAB, out->user1, out->user2);
        break;
      case 0xF0:
        out->special(OW_SPECIAL_MARK, out->user1, out->user2);
        break;
      case 0x13:
        flags = ReportToggle(flags, 1, OW_ATTR_2, out);
        break;
      case 0xFE:
        flags = ReportToggle(flags, 2, OW_ATTR_4, out);
        break;
      case 0x19:
        flags = ReportToggle(flags, 4, OW_ATTR_10, out);
        break;
      case 0x18:
        flags = ReportToggle(flags, 8, OW_ATTR_11, out);
        break;
      case 0x11:
      case 0x7F:
        if (StopAsked(out)) return;
        break;
      case 0xC1: {
        const bool stop = StopAsked(out);
        out->special(OW_SPECIAL_LINE_END, out->user1, out->user2);
        if (stop) return;
        break;
      }
      case kLimitEnd:
        return;
      default:
        break;
    }
  }
}

void LimitDecode(HostIo* io, uint32_t buffer_size, const CharacterOutput& out) {
  DecodeWith(&RunLimitLoop, io, buffer_size, out);
}

void ReportingLimitDecode(HostIo* io, uint32_t buffer_size, const ReportOutput& out) {
  DecodeWith(&RunReportingLimitLoop, io, buffer_size, out);
}

}  // namespace owbench
