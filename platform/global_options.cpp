// Option lookup of the host's utility library. Options exist only once a host
// has set them through OwSetGlobalOption; the table is shared by all threads.
#include <cstring>
#include <mutex>

#include "owfilter/platform.h"

namespace {

constexpr uint32_t kMaxOptions = 16;
constexpr uint32_t kMaxValueBytes = 16;

struct Option {
  uint32_t number;
  uint32_t size;
  unsigned char value[kMaxValueBytes];
};

std::mutex options_lock;
Option options[kMaxOptions];
uint32_t option_count = 0;

// The caller must hold options_lock and drop the pointer before releasing it, since a clear moves
// entries.
Option* Find(uint32_t number) {
  for (uint32_t i = 0; i < option_count; ++i) {
    if (options[i].number == number) return &options[i];
  }
  return nullptr;
}

}  // namespace

extern "C" int32_t UTGetGlobalOption(uint32_t option, void* value, uint32_t* size) {
  std::lock_guard<std::mutex> hold(options_lock);
  const Option* found = Find(option);
  if (found == nullptr || value == nullptr || size == nullptr) return 1;
  // On entry *size is the caller's capacity, on return the bytes copied: a 4-byte option read with
  // capacity 2 yields 2 bytes and still returns 0.
  const uint32_t bytes = found->size < *size ? found->size : *size;
  std::memcpy(value, found->value, bytes);
  *size = bytes;
  return 0;
}

extern "C" void OwSetGlobalOption(uint32_t option, const void* value, uint32_t size) {
  std::lock_guard<std::mutex> hold(options_lock);
  Option* slot = Find(option);
  if (slot == nullptr) {
    // A full table ignores a new number, while numbers already present can still be changed.
    if (option_count == kMaxOptions) return;
    slot = &options[option_count++];
    slot->number = option;
  }
  slot->size = size < kMaxValueBytes ? size : kMaxValueBytes;
  // Zeroing first removes the rest of a longer old value and makes a null value read as zeros.
  std::memset(slot->value, 0, kMaxValueBytes);
  if (value != nullptr) std::memcpy(slot->value, value, slot->size);
}

extern "C" void OwClearGlobalOption(uint32_t option) {
  std::lock_guard<std::mutex> hold(options_lock);
  Option* slot = Find(option);
  // The last entry fills the gap, keeping the first option_count entries contiguous for Find.
  if (slot != nullptr) *slot = options[--option_count];
}
