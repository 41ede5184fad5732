// The module's only allocator: the platform's process heap, no flags.
#ifndef MODULE_SUPPORT_PROCESS_HEAP_H
#define MODULE_SUPPORT_PROCESS_HEAP_H

#include <cstddef>

#include "owfilter/platform.h"

namespace owfilter {

inline void* AllocateFromHeap(size_t bytes) {
  return HeapAlloc(GetProcessHeap(), 0, bytes);
}

inline void ReturnToHeap(void* memory) { HeapFree(GetProcessHeap(), 0, memory); }

}  // namespace owfilter

#endif
