/* Records that cross the boundary by value: the 20-byte saved-state record
 * (VwGetData / VwSetData) and the bytes VwStreamOpen writes into the host's
 * file-information record. All numbers are little-endian.
 */
#ifndef OWFILTER_SAVE_DATA_H
#define OWFILTER_SAVE_DATA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fields back to back, no gaps. A host that resumes later stores the
   reader's offset (VwStreamTell) into ResumeOffset before keeping it. */
typedef struct SaveData {
  uint32_t ResumeOffset;    /* offset VwStreamSeek moves the reader to */
  uint32_t RulerOffset;     /* first byte of the ruler in force */
  uint16_t LineSpacing;     /* twips */
  uint16_t FontIndex;       /* passed to EmitFont */
  uint16_t RegionOpen;      /* 1 while a region is open */
  uint16_t AttrFlags;       /* OwAttrFlag bits: the attributes switched on */
  uint16_t LineStartColumn; /* column at which the next line starts */
  uint16_t CharHeight;      /* passed to EmitCharHeight */
} SaveData;

/* The bits of AttrFlags, one per attribute id. */
enum OwAttrFlag {
  OW_ATTR_FLAG_2 = 0x02,
  OW_ATTR_FLAG_4 = 0x04,
  OW_ATTR_FLAG_11 = 0x08,
  OW_ATTR_FLAG_10 = 0x10
};

#define OW_SAVE_DATA_SIZE 20u
#define OW_DOC_STATE_SIZE 280u

/* File-information record: the module writes bytes 0-7 and 24-36 only. */
#define OW_FILE_INFO_WORD0_OFFSET 0u /* uint32 120 */
#define OW_FILE_INFO_WORD1_OFFSET 4u /* uint32 0x10100 */
#define OW_FILE_INFO_NAME_OFFSET 24u /* "OfficeWriter" and its NUL */
#define OW_FILE_INFO_MIN_SIZE 37u
#define OW_FILE_INFO_WORD0 120u
#define OW_FILE_INFO_WORD1 0x10100u
#define OW_FORMAT_NAME "OfficeWriter"

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OWFILTER_SAVE_DATA_H */
