// Filling the host's EntryTable by the host's version number.
#include <cstdint>

#include "abi/export.h"
#include "owfilter/exports.h"

namespace {

template <typename Function>
void* Slot(Function* function) {
  return reinterpret_cast<void*>(function);
}

void SetNull(void** table, int first, int last) {
  for (int slot = first; slot <= last; ++slot) table[slot] = nullptr;
}

}  // namespace

// Each version threshold adds slots to the earlier ones. Version 20 gets the base slots and
// VwDoSpecial; version 30 also has 19 to 33 cleared. Slots 34 and 35 are cleared for any version,
// even 0, so the table needs room for 36 entries.
OW_EXPORT void VwGetRtns(void** table, uint16_t version) {
  if (table == nullptr) return;
  if (version != 0) {
    void* const base[] = {
        Slot(&VwStreamOpen),
        Slot(&VwStreamSection),
        Slot(&VwStreamRead),
        Slot(&VwStreamTell),
        Slot(&VwStreamSeek),
        Slot(&VwGetInfo),
        Slot(&VwGetData),
        Slot(&VwSetData),
        Slot(&VwLocalUp),
        Slot(&VwLocalDown),
        Slot(&VwAllocProc),
        Slot(&VwFreeProc),
        Slot(&VwSetUser),
        Slot(&VwSetSoRtn),
        Slot(&SODummy),
        nullptr,
        nullptr,
        Slot(&SODummy),
    };
    // The array is copied by position, so an entry added or lost would shift the later slots; this
    // catches a changed count, though not a changed order.
    static_assert(sizeof base / sizeof base[0] == OW_SLOT_DO_SPECIAL);
    for (int slot = 0; slot < OW_SLOT_DO_SPECIAL; ++slot) table[slot] = base[slot];
  }
  if (version >= 19) table[OW_SLOT_DO_SPECIAL] = Slot(&VwDoSpecial);
  if (version >= 23) SetNull(table, 19, 22);
  if (version >= 30) SetNull(table, 23, 33);
  SetNull(table, 34, 35);
}

OW_EXPORT uint16_t VwDoSpecial(void) { return 0; }
