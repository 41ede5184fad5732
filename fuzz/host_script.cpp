/*
 * Cuts a fuzz input in two, decoding the front into a HostScript and returning the rest as a view
 * of the caller's bytes. No input is refused.
 */
#include "fuzz/host_script.h"

#include <algorithm>
#include <cstring>

namespace owfuzz {
namespace {

uint32_t Le(const uint8_t* p, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
  return value;
}

}  // namespace

HostScript ParseScript(std::span<const uint8_t> input,
                       std::span<const uint8_t>* document) {
  uint8_t raw[kScriptSize] = {};
  const size_t script_bytes = std::min(input.size(), kScriptSize);
  // Only the bytes present are copied; the rest of raw stays zero.
  std::memcpy(raw, input.data(), script_bytes);
  *document = input.subspan(script_bytes);

  HostScript s;
  s.buffer_option_set = (raw[0] & 0x0F) != 0;
  // A low nibble of 1 gives 0 KB and 15 gives 14; at 0 nothing is subtracted, so the value cannot
  // wrap.
  s.buffer_kb = (raw[0] & 0x0F) - (s.buffer_option_set ? 1u : 0u);
  s.io_flags = raw[1];
  s.fail_call = static_cast<uint16_t>(Le(raw + 2, 2));
  s.go_on_answer = static_cast<uint16_t>(Le(raw + 4, 2));
  s.stop_mask = Le(raw + 6, 4);
  s.save_at_stop = raw[10];
  s.restore_after = raw[11];
  s.restore_flags = raw[12];
  s.over_count = raw[13];
  std::memcpy(s.record_mask.data(), raw + 14, s.record_mask.size());
  return s;
}

}  // namespace owfuzz
