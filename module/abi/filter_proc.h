// The per-document instance: document state, the host's output routines with
// the two user values, and the pointer the instance is freed through.
#ifndef MODULE_ABI_FILTER_PROC_H
#define MODULE_ABI_FILTER_PROC_H

#include <cstddef>

#include "decoder/document.h"
#include "owfilter/exports.h"

struct FilterProc {
  owfilter::Document document;  // state, then routines and user values
  FilterProc* self;             // the memory VwFreeProc returns
};

static_assert(offsetof(FilterProc, document.state) == 0);
static_assert(offsetof(FilterProc, document.state.save) == 0);
static_assert(offsetof(FilterProc, document.routines) == OW_DOC_STATE_SIZE);
static_assert(offsetof(FilterProc, document.routines.user1) == 1424);
static_assert(offsetof(FilterProc, document.routines.user2) == 1432);
static_assert(offsetof(FilterProc, self) == 1720);
static_assert(sizeof(FilterProc) == 1728);

// SODummy as a routine-table entry: it stands for every routine the host
// has not installed.
inline owfilter::GenericRoutine DoNothingRoutine() {
  return reinterpret_cast<owfilter::GenericRoutine>(&SODummy);
}

#endif
