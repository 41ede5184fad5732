// The complete decoding state of one document. Its first 20 bytes, SaveData,
// cross to the host and back byte for byte.
#ifndef MODULE_DECODER_DOC_STATE_H
#define MODULE_DECODER_DOC_STATE_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "owfilter/save_data.h"
#include "owformat/facts.h"

static_assert(std::endian::native == std::endian::little,
              "SaveData is little-endian and stored natively");
static_assert(sizeof(SaveData) == OW_SAVE_DATA_SIZE);
static_assert(offsetof(SaveData, ResumeOffset) == 0);
static_assert(offsetof(SaveData, RulerOffset) == 4);
static_assert(offsetof(SaveData, LineSpacing) == 8);
static_assert(offsetof(SaveData, FontIndex) == 10);
static_assert(offsetof(SaveData, RegionOpen) == 12);
static_assert(offsetof(SaveData, AttrFlags) == 14);
static_assert(offsetof(SaveData, LineStartColumn) == 16);
static_assert(offsetof(SaveData, CharHeight) == 18);

namespace owfilter {

struct DocState {
  SaveData save;
  uint8_t TabColumns[owformat::kMaxTabStops];  // columns of the ruler's stops, in order
  uint8_t reserved0;
  int16_t TabCount;  // valid entries of TabColumns, 0 to 251
  uint16_t Column;   // current column on the line
  uint8_t reserved1[4];
};

constexpr size_t kDocStateSize = OW_DOC_STATE_SIZE;
static_assert(sizeof(DocState) == kDocStateSize);
static_assert(offsetof(DocState, save) == 0);
static_assert(offsetof(DocState, TabColumns) == OW_SAVE_DATA_SIZE);
static_assert(offsetof(DocState, TabCount) == 272);
static_assert(offsetof(DocState, Column) == 274);

}  // namespace owfilter

#endif
