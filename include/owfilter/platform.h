/* Platform and host interfaces the module imports as undefined dynamic
 * symbols. The project's stand-in libraries define them (libowplatform.so.1
 * and libowhostutil.so.1); a host replaces any of them by defining the same
 * symbol in its executable, linked with -rdynamic.
 */
#ifndef OWFILTER_PLATFORM_H
#define OWFILTER_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Process heap: the C heap in the stand-in. */
void* GetProcessHeap(void);
void* HeapAlloc(void* heap, uint32_t flags, size_t bytes); /* NULL: refused */
int32_t HeapFree(void* heap, uint32_t flags, void* mem);   /* non-zero: freed */

/* Exception raising; flags 1 = non-continuable. The stand-in has no handler:
   it reports the code on stderr and ends the process with its low byte. */
#define OW_EXCEPTION_NONCONTINUABLE 1u
#define OW_STATUS_STACK_BUFFER_OVERRUN 0xC0000409u
void RaiseException(uint32_t code, uint32_t flags, uint32_t nargs, const uintptr_t* args);

/* Stack-guard words: the per-process expected value, and the standard
   failure report, which ends the process with status 0xC0000409 & 0xFF. */
uintptr_t OwStackGuardCookie(void);
void OwReportStackGuardFailure(uintptr_t damaged_guard_word) __attribute__((noreturn));

/* Option lookup of the host's utility library: 0 = found, value written.
 *size holds the room in value on entry and the bytes written on return. */
int32_t UTGetGlobalOption(uint32_t option, void* value, uint32_t* size);

/* Stack-guard failure question of the host's core library. */
uint32_t Win32VGetUseNewSBOHandler(uintptr_t damaged_guard_word);

/* Setters of the host stand-in (not imported by the module). */
void OwSetGlobalOption(uint32_t option, const void* value, uint32_t size);
void OwClearGlobalOption(uint32_t option);
void OwSetUseNewSBOHandler(uint32_t answer);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OWFILTER_PLATFORM_H */
