// The process heap as this test program serves it to the module: every
// block is tracked, and any HeapAlloc call can be refused.
#ifndef TESTS_INTERPOSE_HEAP_INTERPOSER_H
#define TESTS_INTERPOSE_HEAP_INTERPOSER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace owtest::heap {

struct Plan {
  size_t fail_call = 0;            // 1-based HeapAlloc call to refuse; 0: none
  bool persistent = false;         // refuse every call from fail_call on
  size_t refuse_above = SIZE_MAX;  // refuse requests larger than this
};

struct Record {
  size_t calls = 0;           // HeapAlloc calls
  size_t refused = 0;         // of them refused
  std::vector<size_t> sizes;  // requested bytes, call by call
  size_t outstanding = 0;     // blocks handed out and not yet freed
  size_t bad_frees = 0;       // HeapFree of a block not handed out
  size_t bad_arguments = 0;   // a heap other than GetProcessHeap's, or flags
};

// Starts a new plan and a new record (blocks still held stay outstanding).
void Start(const Plan& plan = {});
const Record& Seen();

}  // namespace owtest::heap

#endif
