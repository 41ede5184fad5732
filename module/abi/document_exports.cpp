// Opening a document, coming back to a saved point, decoding a chunk, and
// the section declaration.
#include "abi/export.h"
#include "abi/filter_proc.h"
#include "decoder/open_seek.h"
#include "decoder/token_decoder.h"
#include "owfilter/exports.h"
#include "routines/routine_calls.h"

// A missing stream or instance is answered with OW_ERR_END_OF_DATA, before proc->document is
// touched; seeking and reading keep the same rule.
OW_EXPORT uint16_t VwStreamOpen(BufferedStream* stream, uint16_t /*unused1*/,
                                uintptr_t /*unused2*/, void* file_info,
                                FilterProc* proc) {
  if (stream == nullptr || proc == nullptr) return OW_ERR_END_OF_DATA;
  return owfilter::OpenDocument(stream, proc->document, file_info);
}

OW_EXPORT uint16_t VwStreamSeek(BufferedStream* stream, FilterProc* proc) {
  if (stream == nullptr || proc == nullptr) return OW_ERR_END_OF_DATA;
  return owfilter::SeekDocument(stream, proc->document);
}

// Decoding continues from the state held in the instance, so the stream and proc passed here must
// belong together.
OW_EXPORT uint16_t VwStreamRead(BufferedStream* stream, FilterProc* proc) {
  if (stream == nullptr || proc == nullptr) return OW_ERR_END_OF_DATA;
  return owfilter::DecodeChunk(stream, proc->document);
}

// The stream is not used and may be null. Without an instance nothing is emitted, and the result
// is still 0.
OW_EXPORT uint16_t VwStreamSection(BufferedStream* /*stream*/, FilterProc* proc) {
  if (proc != nullptr) owfilter::EmitSectionKind(proc->document.routines);
  return 0;
}
