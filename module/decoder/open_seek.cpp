// Starting a document and coming back to a saved point.
#include <cstring>

#include "support/byte_order.h"
#include "abi/export.h"
#include "reader/buffered_stream.h"
#include "decoder/ruler.h"
#include "owfilter/exports.h"

namespace {

void FillFileInfo(unsigned char *info) {
  owfilter::StoreLe32(info + OW_FILE_INFO_WORD0_OFFSET, OW_FILE_INFO_WORD0);
  owfilter::StoreLe32(info + OW_FILE_INFO_WORD1_OFFSET, OW_FILE_INFO_WORD1);
  std::memcpy(info + OW_FILE_INFO_NAME_OFFSET, OW_FORMAT_NAME, sizeof OW_FORMAT_NAME);
}

}  // namespace

OW_EXPORT uint16_t VwStreamOpen(BufferedStream *stream, uint16_t /*unused1*/,
                                uintptr_t /*unused2*/, void *file_info,
                                FilterProc *proc) {
  using namespace owfilter;
  if (stream == nullptr || proc == nullptr) return OW_ERR_END_OF_DATA;
  std::memset(&proc->state, 0, sizeof proc->state);
  if (file_info != nullptr) FillFileInfo(static_cast<unsigned char *>(file_info));
  // The other fields start at zero.
  SaveData &save = proc->state.save;
  save.ResumeOffset = CurrentOffset(stream);
  save.LineSpacing = kDefaultLineSpacing;
  save.FontIndex = kDefaultFontIndex;
  save.CharHeight = kDefaultCharHeight;
  const uint16_t result = ParseRuler(stream, RulerReport::kSilent, proc);
  Reposition(stream, kTextStart);
  return result;
}

OW_EXPORT uint16_t VwStreamSeek(BufferedStream *stream, FilterProc *proc) {
  using namespace owfilter;
  if (stream == nullptr || proc == nullptr) return OW_ERR_END_OF_DATA;
  Reposition(stream, proc->state.save.RulerOffset);
  const uint16_t result = ParseRuler(stream, RulerReport::kSilent, proc);
  Reposition(stream, proc->state.save.ResumeOffset);
  return result;
}
