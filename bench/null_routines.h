// Do-nothing host output routines, one for every C type of the routine list
// (OW_ROUTINE_LIST). They live in their own translation unit so that no
// caller can see through them: every call stays a real indirect call.
#ifndef BENCH_NULL_ROUTINES_H
#define BENCH_NULL_ROUTINES_H

#include <cstdint>

#include "limit_loop.h"
#include "owfilter/exports.h"

namespace owbench {

// The limit loops' outputs over the same do-nothing routines.
CharacterOutput NullCharacterOutput();
ReportOutput NullReportOutput();

// Installs a do-nothing routine for every id from 1 to 145 (ids the module
// never calls get an argument-free one). EmitBreak answers 0, so one
// VwStreamRead decodes the whole document.
void InstallNullRoutines(VwSetSoRtnFn set_so_rtn, FilterProc* proc);

}  // namespace owbench

#endif
