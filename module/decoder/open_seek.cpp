/*
 * Starts a document or returns to a saved point: both paths rebuild the tab stops through
 * ParseRuler, then move the reader to where decoding goes on.
 */
#include "decoder/open_seek.h"

#include <cstring>

#include "decoder/ruler.h"
#include "owfilter/exports.h"
#include "owformat/facts.h"
#include "support/byte_order.h"

namespace owfilter {
namespace {

void FillFileInfo(unsigned char* info) {
  StoreLe32(info + OW_FILE_INFO_WORD0_OFFSET, OW_FILE_INFO_WORD0);
  StoreLe32(info + OW_FILE_INFO_WORD1_OFFSET, OW_FILE_INFO_WORD1);
  std::memcpy(info + OW_FILE_INFO_NAME_OFFSET, OW_FORMAT_NAME, sizeof OW_FORMAT_NAME);
}

}  // namespace

uint16_t OpenDocument(BufferedStream* s, Document& document, void* file_info) {
  DocState& d = document.state;
  // Clears the state alone, so routines already set in the document survive.
  std::memset(&d, 0, sizeof d);
  if (file_info != nullptr) FillFileInfo(static_cast<unsigned char*>(file_info));
  // The other fields start at zero.
  SaveData& save = d.save;
  // Taken before ParseRuler moves the reader, so it holds the ruler's own offset, not the text's
  // start.
  save.ResumeOffset = CurrentOffset(s);
  save.LineSpacing = owformat::kDefaultLineSpacing;
  save.FontIndex = owformat::kInitialFont;
  save.CharHeight = owformat::kInitialCharHeight;
  const uint16_t result = ParseRuler(s, d, document.stop_index);
  Reposition(s, owformat::kTextStart);
  return result;
}

uint16_t SeekDocument(BufferedStream* s, Document& document) {
  DocState& d = document.state;
  // The stops lie outside the save data, so they are read again from the ruler; this also
  // overwrites the saved LineSpacing.
  Reposition(s, d.save.RulerOffset);
  const uint16_t result = ParseRuler(s, d, document.stop_index);
  Reposition(s, d.save.ResumeOffset);
  return result;
}

}  // namespace owfilter
