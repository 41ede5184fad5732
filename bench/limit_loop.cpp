#include "limit_loop.h"

#include <array>
#include <cstdlib>
#include <new>

#include "owformat/facts.h"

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

namespace token = owformat::token;

// A character, in one comparison.
bool IsLimitCharacter(uint16_t t) {
  return static_cast<uint16_t>(t - token::kFirstCharacter) <=
         token::kLastCharacter - token::kFirstCharacter;
}

// The flag bit and attribute id of each toggle token; zero for other bytes.
// One path for all four, so that mixed toggles take the same branch.
struct Toggle {
  uint8_t bit;
  uint8_t attribute;
};

constexpr auto kToggles = [] {
  std::array<Toggle, 256> table{};
  table[token::kBold] = {1, OW_ATTR_2};
  table[token::kUnderline] = {2, OW_ATTR_4};
  table[token::kItalic] = {4, OW_ATTR_10};
  table[token::kStrike] = {8, OW_ATTR_11};
  return table;
}();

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
    const Toggle toggle = kToggles[t & 0xFF];
    if (toggle.bit != 0) {
      flags ^= toggle.bit;
      out->property(OW_PROP_ATTRIBUTE, toggle.attribute,
                    (flags & toggle.bit) != 0 ? 1 : 0, 0, out->user1, out->user2);
      continue;
    }
    if (t == token::kTab) {  // the commonest token after the toggles
      out->special(OW_SPECIAL_TAB, out->user1, out->user2);
      continue;
    }
    switch (t) {
      case token::kPlainTab:
        out->special(OW_SPECIAL_TAB, out->user1, out->user2);
        break;
      case token::kSpecialMark:
        out->special(OW_SPECIAL_MARK, out->user1, out->user2);
        break;
      case token::kParagraphEnd:
      case token::kLineEnd:
        if (StopAsked(out)) return;
        break;
      case token::kSoftLineEnd: {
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
