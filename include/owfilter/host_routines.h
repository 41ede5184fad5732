/* Output routines a host installs with VwSetSoRtn, by id.
 *
 * Every routine ends with the instance's two user values. Integer arguments
 * are uint32_t; the only result the module reads is EmitBreak's 16-bit answer.
 */
#ifndef OWFILTER_HOST_ROUTINES_H
#define OWFILTER_HOST_ROUTINES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*OwValueRoutine)(uint32_t value, uintptr_t user1, uintptr_t user2);
typedef void (*OwTabStopRoutine)(const void* tab_stop_record, uintptr_t user1,
                                 uintptr_t user2);
typedef uint16_t (*OwBreakRoutine)(uint32_t kind, uint32_t zero, uintptr_t user1,
                                   uintptr_t user2);
typedef void (*OwSectionKindRoutine)(uint32_t a, uint32_t b, uint32_t c, uintptr_t user1,
                                     uintptr_t user2);
typedef void (*OwAbortRoutine)(uint32_t error, uintptr_t user1, uintptr_t user2);
typedef void (*OwFourValueRoutine)(uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                   uintptr_t user1, uintptr_t user2);
typedef void (*OwBeginRegionRoutine)(uint32_t kind, uint32_t offset, uint32_t zero,
                                     uintptr_t user1, uintptr_t user2);
typedef void (*OwEndRegionRoutine)(uint32_t kind, uint32_t end, uintptr_t user1,
                                   uintptr_t user2);

/* Every output routine the module calls, once: X(id, enumerator, name, C type).
 * The ids, the host kit's trampolines, the trace's names, recorders and
 * do-nothing routines are all made from this list. */
/* clang-format off */
#define OW_ROUTINE_LIST(X)                                                         \
  X(1, OW_EMIT_CHAR, EmitChar, OwValueRoutine)               /* code (16-bit) */   \
  X(2, OW_EMIT_SPECIAL_CHAR, EmitSpecialChar, OwValueRoutine) /* 1, 4 or 6 */      \
  X(3, OW_EMIT_CHAR_HEIGHT, EmitCharHeight, OwValueRoutine)   /* CharHeight */     \
  X(4, OW_EMIT_TAB_STOP, EmitTabStop, OwTabStopRoutine)       /* TabStopRecord */  \
  X(5, OW_EMIT_BREAK, EmitBreak, OwBreakRoutine)              /* kind, 0 */        \
  X(18, OW_EMIT_SECTION_KIND, EmitSectionKind, OwSectionKindRoutine) /* 0, 0, 0 */ \
  X(20, OW_ABORT_READ, AbortRead, OwAbortRoutine)             /* 9; longjmp */     \
  X(31, OW_EMIT_FONT, EmitFont, OwValueRoutine)               /* FontIndex */      \
  X(33, OW_EMIT_LINE_SPACING, EmitLineSpacing, OwFourValueRoutine) /* 3, twips */  \
  X(49, OW_BEGIN_REGION, BeginRegion, OwBeginRegionRoutine)   /* kind, offset, 0 */ \
  X(50, OW_END_REGION, EndRegion, OwEndRegionRoutine)         /* kind, end mark */ \
  X(141, OW_EMIT_PROPERTY, EmitProperty, OwFourValueRoutine)  /* code, 3 values */
/* clang-format on */

#define OW_ROUTINE_ENUMERATOR(id, enumerator, name, type) enumerator = (id),
enum OwRoutineId {
  OW_ROUTINE_LIST(OW_ROUTINE_ENUMERATOR) OW_TAB_STOP_ALIAS =
      121 /* installing 121 also installs 4 */
};
#undef OW_ROUTINE_ENUMERATOR

#define OW_ROUTINE_ID_MIN 1
#define OW_ROUTINE_ID_MAX 145
#define OW_ROUTINE_COUNT 143 /* ids 1..145 without 119 and 120 */

enum OwBreakKind { OW_BREAK_LINE = 1, OW_BREAK_END_OF_DOCUMENT = 2 };
enum OwBreakAnswer { OW_BREAK_GO_ON = 0, OW_BREAK_STOP = 1 };

enum OwSpecialChar { OW_SPECIAL_TAB = 1, OW_SPECIAL_LINE_END = 4, OW_SPECIAL_MARK = 6 };

enum OwPropertyCode {
  OW_PROP_ATTRIBUTE = 8,   /* attribute id; 1 on / 0 off; 0 */
  OW_PROP_ALIGNMENT = 12,  /* 1 or 3; 0; 0 */
  OW_PROP_INDENT = 13,     /* twips; 0; 0 */
  OW_PROP_TABS_BEGIN = 21, /* 0; 0; 0, then one EmitTabStop per stop */
  OW_PROP_TABS_END = 23    /* 0; 0; 0 */
};

/* EmitProperty(12, value): 1 the host reads as left, 3 as centred. */
enum OwAlignment { OW_ALIGN_LEFT = 1, OW_ALIGN_CENTRE = 3 };

enum OwAttributeId {
  OW_ATTR_2 = 2,   /* toggled by 0x13 */
  OW_ATTR_4 = 4,   /* toggled by 0xFE */
  OW_ATTR_10 = 10, /* toggled by 0x19 */
  OW_ATTR_11 = 11  /* toggled by 0x18 */
};

#define OW_REGION_KIND 0xA00A0000u
#define OW_REGION_END_MARK 0xFFFFFFFFu
#define OW_LINE_SPACING_KIND 3u
#define OW_TWIPS_PER_COLUMN 144u
#define OW_ERR_END_OF_DATA 9u

/* 16 bytes, little-endian; lives only during the EmitTabStop call. */
typedef struct TabStopRecord {
  uint32_t Kind;          /* always 1 */
  uint8_t Zero[8];        /* always zero */
  uint32_t PositionTwips; /* stop column x 144 */
} TabStopRecord;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OWFILTER_HOST_ROUTINES_H */
