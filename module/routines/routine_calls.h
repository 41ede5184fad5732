// Typed calls of the host's output routines. Each takes the routine of its id
// from the instance's RoutineTable and passes the argument list of that id,
// followed by the two user values.
#ifndef MODULE_ROUTINES_ROUTINE_CALLS_H
#define MODULE_ROUTINES_ROUTINE_CALLS_H

#include <cstdint>

#include "abi/filter_proc.h"
#include "owfilter/host_routines.h"

namespace owfilter {

template <typename Routine>
inline Routine RoutineOf(const FilterProc *proc, int id) {
  return reinterpret_cast<Routine>(proc->routines.entry[RoutineSlot(id)]);
}

inline void EmitChar(const FilterProc *p, uint32_t code) {
  RoutineOf<OwValueRoutine>(p, OW_EMIT_CHAR)(code, p->user1, p->user2);
}

inline void EmitSpecialChar(const FilterProc *p, uint32_t code) {
  RoutineOf<OwValueRoutine>(p, OW_EMIT_SPECIAL_CHAR)(code, p->user1, p->user2);
}

inline void EmitCharHeight(const FilterProc *p, uint32_t height) {
  RoutineOf<OwValueRoutine>(p, OW_EMIT_CHAR_HEIGHT)(height, p->user1, p->user2);
}

inline void EmitTabStop(const FilterProc *p, const TabStopRecord *record) {
  RoutineOf<OwTabStopRoutine>(p, OW_EMIT_TAB_STOP)(record, p->user1, p->user2);
}

inline uint16_t EmitBreak(const FilterProc *p, uint32_t kind) {
  return RoutineOf<OwBreakRoutine>(p, OW_EMIT_BREAK)(kind, 0, p->user1, p->user2);
}

inline void EmitSectionKind(const FilterProc *p) {
  RoutineOf<OwSectionKindRoutine>(p, OW_EMIT_SECTION_KIND)(0, 0, 0, p->user1, p->user2);
}

inline void AbortRead(const FilterProc *p) {
  RoutineOf<OwAbortRoutine>(p, OW_ABORT_READ)(OW_ERR_END_OF_DATA, p->user1, p->user2);
}

inline void EmitFont(const FilterProc *p, uint32_t index) {
  RoutineOf<OwValueRoutine>(p, OW_EMIT_FONT)(index, p->user1, p->user2);
}

inline void EmitLineSpacing(const FilterProc *p, uint32_t twips) {
  RoutineOf<OwFourValueRoutine>(p, OW_EMIT_LINE_SPACING)(OW_LINE_SPACING_KIND, twips, 0,
                                                         0, p->user1, p->user2);
}

inline void BeginRegion(const FilterProc *p, uint32_t offset) {
  RoutineOf<OwBeginRegionRoutine>(p, OW_BEGIN_REGION)(OW_REGION_KIND, offset, 0,
                                                      p->user1, p->user2);
}

inline void EndRegion(const FilterProc *p) {
  RoutineOf<OwEndRegionRoutine>(p, OW_END_REGION)(OW_REGION_KIND, OW_REGION_END_MARK,
                                                  p->user1, p->user2);
}

inline void EmitProperty(const FilterProc *p, uint32_t code, uint32_t a, uint32_t b = 0,
                         uint32_t c = 0) {
  RoutineOf<OwFourValueRoutine>(p, OW_EMIT_PROPERTY)(code, a, b, c, p->user1, p->user2);
}

}  // namespace owfilter

#endif
