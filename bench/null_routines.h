// Do-nothing host output routines, one for every argument list of the host
// ABI. They live in their own translation unit so that no caller can see
// through them: every call stays a real indirect call.
#ifndef BENCH_NULL_ROUTINES_H
#define BENCH_NULL_ROUTINES_H

#include <cstdint>

#include "owfilter/exports.h"

namespace owbench {

// The character routine's shape (code, user1, user2); the limit loops call
// it as the module calls EmitChar.
void NullCharacter(uint32_t code, uintptr_t user1, uintptr_t user2);

// Installs a do-nothing routine for every id from 1 to 145 (ids the module
// never calls get an argument-free one). EmitBreak answers 0, so one
// VwStreamRead decodes the whole document.
void InstallNullRoutines(VwSetSoRtnFn set_so_rtn, FilterProc* proc);

}  // namespace owbench

#endif
