// Definitions of the platform's heap functions in the test program itself:
// linked with exported symbols, they take the place of the stand-in's for
// the loaded module.
#include "tests/interpose/heap_interposer.h"

#include <cstdlib>
#include <set>

#include "owfilter/platform.h"

namespace owtest::heap {
namespace {

// Only its address is used, as the one heap handle CheckArguments accepts.
int heap_token;
Plan plan;
Record record;
// Built on first use, so a heap call made during static initialisation finds it ready. Start
// leaves it alone, and blocks from before a new plan can still be freed properly.
std::set<void*>& Live() {
  static std::set<void*> live;
  return live;
}

bool Refuse(size_t bytes) {
  // HeapAlloc has already counted this call, so the number is 1-based like fail_call. With
  // fail_call 2, a persistent plan refuses calls 2, 3 and on, otherwise just call 2. The size
  // limit applies in either case.
  const size_t call = record.calls;
  if (bytes > plan.refuse_above) return true;
  if (plan.fail_call == 0) return false;
  return plan.persistent ? call >= plan.fail_call : call == plan.fail_call;
}

void CheckArguments(void* heap_handle, uint32_t flags) {
  if (heap_handle != &heap_token || flags != 0) ++record.bad_arguments;
}

}  // namespace

void Start(const Plan& p) {
  plan = p;
  record = Record{};
}

const Record& Seen() {
  // The number of held blocks is brought up to date only here, so call Seen again after further
  // frees.
  record.outstanding = Live().size();
  return record;
}

}  // namespace owtest::heap

using namespace owtest::heap;

extern "C" void* GetProcessHeap(void) { return &heap_token; }

extern "C" void* HeapAlloc(void* heap_handle, uint32_t flags, size_t bytes) {
  CheckArguments(heap_handle, flags);
  ++record.calls;
  record.sizes.push_back(bytes);
  if (Refuse(bytes)) {
    ++record.refused;
    return nullptr;
  }
  // malloc(0) may return null, which would look like a refusal, so an empty request takes one
  // byte.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block != nullptr) Live().insert(block);
  return block;
}

extern "C" int32_t HeapFree(void* heap_handle, uint32_t flags, void* mem) {
  CheckArguments(heap_handle, flags);
  // A block is freed only if it was still listed. An unknown pointer, null or a second free is
  // counted and left alone.
  if (Live().erase(mem) == 0) {
    ++record.bad_frees;
    return 0;
  }
  std::free(mem);
  return 1;
}
