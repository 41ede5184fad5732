/* Entry points of the OfficeWriter filter module (libowfilter.so.1).
 *
 * A host loads the module, fills an EntryTable with VwGetRtns and drives one
 * document per FilterProc:
 *   VwAllocProc, VwLocalUp, VwSetSoRtn / VwSetUser, VwStreamOpen,
 *   VwStreamRead (again after every return), VwLocalDown, VwFreeProc.
 * The FilterProc is the last argument of every entry point that works on it;
 * the reader handle is the first argument of the stream entry points.
 * Null handles are refused: stream entry points return OW_ERR_END_OF_DATA
 * and touch nothing, the others do nothing.
 */
#ifndef OWFILTER_EXPORTS_H
#define OWFILTER_EXPORTS_H

#include <stdint.h>

#include "host_io.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FilterProc FilterProc;         /* opaque to hosts */
typedef struct BufferedStream BufferedStream; /* opaque to hosts */

/* Slots of the EntryTable that VwGetRtns fills (at least 36 slots). */
enum OwEntrySlot {
  OW_SLOT_STREAM_OPEN = 0,
  OW_SLOT_STREAM_SECTION = 1,
  OW_SLOT_STREAM_READ = 2,
  OW_SLOT_STREAM_TELL = 3,
  OW_SLOT_STREAM_SEEK = 4,
  OW_SLOT_GET_INFO = 5,
  OW_SLOT_GET_DATA = 6,
  OW_SLOT_SET_DATA = 7,
  OW_SLOT_LOCAL_UP = 8,
  OW_SLOT_LOCAL_DOWN = 9,
  OW_SLOT_ALLOC_PROC = 10,
  OW_SLOT_FREE_PROC = 11,
  OW_SLOT_SET_USER = 12,
  OW_SLOT_SET_SO_RTN = 13,
  OW_SLOT_DUMMY_14 = 14,
  OW_SLOT_DUMMY_17 = 17,
  OW_SLOT_DO_SPECIAL = 18,
  OW_ENTRY_TABLE_SLOTS = 36
};

/* VwGetInfo queries. */
enum OwInfoQuery {
  OW_INFO_SAVE_DATA_SIZE = 1,
  OW_INFO_DOC_STATE_SIZE = 2,
  OW_INFO_FILE_TYPE_ID = 7,
  OW_INFO_BUILD_DATE = 8, /* "Mmm dd yyyy" and NUL: 12 bytes */
  OW_INFO_BUILD_TIME = 9, /* "hh:mm:ss" and NUL: 9 bytes */
  OW_INFO_MAGIC = 12,
  OW_INFO_LAST = 13
};
#define OW_INFO_ANSWER_MAX 12u
#define OW_FILE_TYPE_ID 1051u

/* Option the module looks up at every VwLocalUp: read-buffer size in KB. */
#define OW_OPTION_READ_BUFFER_KB 112u

void VwGetRtns(void** table, uint16_t version);
FilterProc* VwAllocProc(void);
void VwFreeProc(FilterProc* proc);
void VwSetUser(uintptr_t user1, uintptr_t user2, FilterProc* proc);
void VwSetSoRtn(int16_t id, void (*routine)(void), FilterProc* proc);
uint16_t VwDoSpecial(void);
uint16_t VwStreamSection(BufferedStream* stream, FilterProc* proc);
uintptr_t SODummy(void);
uintptr_t VwStreamClose(void);        /* SODummy */
uintptr_t VwStreamReadRecord(void);   /* SODummy */
uintptr_t VwGetSectionDataFunc(void); /* SODummy */
uintptr_t VwSetSectionDataFunc(void); /* SODummy */

void VwLocalUp(HostIo* io, BufferedStream** stream_out, FilterProc* proc);
void VwLocalDown(BufferedStream* stream, HostIo** io_out);
uint16_t VwStreamTell(BufferedStream* stream, uint32_t* offset_out);

void VwGetData(void* save_data_out, FilterProc* proc);
void VwSetData(const void* save_data, FilterProc* proc);

uint16_t VwStreamOpen(BufferedStream* stream, uint16_t unused1, uintptr_t unused2,
                      void* file_info, FilterProc* proc);
uint16_t VwStreamSeek(BufferedStream* stream, FilterProc* proc);
uint16_t VwStreamRead(BufferedStream* stream, FilterProc* proc);

int32_t VwGetInfo(void* answer_out, uint16_t query);

/* Pointer types of the entry points, for hosts that resolve them by name. */
typedef void (*VwGetRtnsFn)(void**, uint16_t);
typedef FilterProc* (*VwAllocProcFn)(void);
typedef void (*VwFreeProcFn)(FilterProc*);
typedef void (*VwSetUserFn)(uintptr_t, uintptr_t, FilterProc*);
typedef void (*VwSetSoRtnFn)(int16_t, void (*)(void), FilterProc*);
typedef uint16_t (*VwDoSpecialFn)(void);
typedef uint16_t (*VwStreamSectionFn)(BufferedStream*, FilterProc*);
typedef uintptr_t (*SODummyFn)(void);
typedef void (*VwLocalUpFn)(HostIo*, BufferedStream**, FilterProc*);
typedef void (*VwLocalDownFn)(BufferedStream*, HostIo**);
typedef uint16_t (*VwStreamTellFn)(BufferedStream*, uint32_t*);
typedef void (*VwGetDataFn)(void*, FilterProc*);
typedef void (*VwSetDataFn)(const void*, FilterProc*);
typedef uint16_t (*VwStreamOpenFn)(BufferedStream*, uint16_t, uintptr_t, void*,
                                   FilterProc*);
typedef uint16_t (*VwStreamSeekFn)(BufferedStream*, FilterProc*);
typedef uint16_t (*VwStreamReadFn)(BufferedStream*, FilterProc*);
typedef int32_t (*VwGetInfoFn)(void*, uint16_t);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OWFILTER_EXPORTS_H */
