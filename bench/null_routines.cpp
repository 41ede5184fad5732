#include "null_routines.h"

#include "owfilter/host_routines.h"

namespace owbench {
namespace {

void NullCharacter(uint32_t, uintptr_t, uintptr_t) {}
void NullTabStop(const void*, uintptr_t, uintptr_t) {}
uint16_t NullBreak(uint32_t, uint32_t, uintptr_t, uintptr_t) { return OW_BREAK_GO_ON; }
void NullThreeValues(uint32_t, uint32_t, uint32_t, uintptr_t, uintptr_t) {}
void NullFourValues(uint32_t, uint32_t, uint32_t, uint32_t, uintptr_t, uintptr_t) {}
void NullTwoValues(uint32_t, uint32_t, uintptr_t, uintptr_t) {}
void NullArgumentFree() {}

using Generic = void (*)(void);

template <typename Routine>
Generic AsGeneric(Routine routine) {
  return reinterpret_cast<Generic>(routine);
}

// The routine for an id: the argument list the module calls it with.
Generic NullRoutineFor(int id) {
  switch (id) {
    case OW_EMIT_CHAR:
    case OW_EMIT_SPECIAL_CHAR:
    case OW_EMIT_CHAR_HEIGHT:
    case OW_EMIT_FONT:
    case OW_ABORT_READ:
      return AsGeneric(&NullCharacter);
    case OW_EMIT_TAB_STOP:
    case OW_TAB_STOP_ALIAS:
      return AsGeneric(&NullTabStop);
    case OW_EMIT_BREAK:
      return AsGeneric(&NullBreak);
    case OW_EMIT_SECTION_KIND:
    case OW_BEGIN_REGION:
      return AsGeneric(&NullThreeValues);
    case OW_END_REGION:
      return AsGeneric(&NullTwoValues);
    case OW_EMIT_LINE_SPACING:
    case OW_EMIT_PROPERTY:
      return AsGeneric(&NullFourValues);
    default:
      return AsGeneric(&NullArgumentFree);
  }
}

}  // namespace

CharacterOutput NullCharacterOutput() { return {&NullCharacter, 0, 0}; }

ReportOutput NullReportOutput() {
  return {&NullCharacter, &NullCharacter, &NullFourValues, &NullBreak, 0, 0};
}

void InstallNullRoutines(VwSetSoRtnFn set_so_rtn, FilterProc* proc) {
  for (int id = OW_ROUTINE_ID_MIN; id <= OW_ROUTINE_ID_MAX; ++id) {
    set_so_rtn(static_cast<int16_t>(id), NullRoutineFor(id), proc);
  }
}

}  // namespace owbench
