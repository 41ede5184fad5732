// Process heap of the platform, served by the C heap.
#include <cstdlib>

#include "owfilter/platform.h"

namespace {
// Any non-null token will do: there is only one heap.
int process_heap_token;
}  // namespace

extern "C" void* GetProcessHeap(void) { return &process_heap_token; }

extern "C" void* HeapAlloc(void* /*heap*/, uint32_t /*flags*/, size_t bytes) {
  // malloc(0) may return null; a zero-byte request still gets a distinct block.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

extern "C" int32_t HeapFree(void* /*heap*/, uint32_t /*flags*/, void* mem) {
  std::free(mem);
  return 1;
}
