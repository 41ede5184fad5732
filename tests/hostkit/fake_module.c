/* A library that looks like the filter module but exports only two of its
   entry points, for the loader's missing-export error. */
#include <stdint.h>

void VwGetRtns(void** table, uint16_t version) {
  (void)table;
  (void)version;
}

void* VwAllocProc(void) { return 0; }
