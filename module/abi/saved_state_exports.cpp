// Copying the SaveData record out to the host and back in.
#include <cstring>

#include "abi/export.h"
#include "abi/filter_proc.h"
#include "owfilter/exports.h"

OW_EXPORT void VwGetData(void* save_data_out, FilterProc* proc) {
  if (save_data_out == nullptr || proc == nullptr) return;
  std::memcpy(save_data_out, &proc->document.state.save, OW_SAVE_DATA_SIZE);
}

OW_EXPORT void VwSetData(const void* save_data, FilterProc* proc) {
  if (save_data == nullptr || proc == nullptr) return;
  std::memcpy(&proc->document.state.save, save_data, OW_SAVE_DATA_SIZE);
}
