/*
 * Builds one empty function per routine type from a template and hands out their addresses, either
 * typed inside the output structs or cast to one common pointer type for installation by id. The
 * template copies each routine's exact argument list, so a call through the real type matches the
 * function it reaches.
 */
#include "null_routines.h"

#include "owfilter/host_routines.h"

namespace owbench {
namespace {

using Generic = void (*)(void);

// A routine of C type Routine that does nothing; EmitBreak's answers 0.
template <typename Routine>
struct Null;
template <typename R, typename... A>
struct Null<R (*)(A...)> {
  // R() also compiles when R is void; for an integer result it yields 0, which the assertion below
  // ties to OW_BREAK_GO_ON.
  static R Call(A...) { return R(); }
};
static_assert(OW_BREAK_GO_ON == 0);

template <typename Routine>
Generic AsGeneric(Routine routine) {
  return reinterpret_cast<Generic>(routine);
}

void NullArgumentFree() {}

// The routine for an id: the argument list the module calls it with.
Generic NullRoutineFor(int id) {
  switch (id) {
#define OWBENCH_NULL_ROUTINE(id, enumerator, name, type) \
  case enumerator:                                       \
    return AsGeneric<type>(&Null<type>::Call);
    OW_ROUTINE_LIST(OWBENCH_NULL_ROUTINE)
#undef OWBENCH_NULL_ROUTINE
    case OW_TAB_STOP_ALIAS:
      // The alias id has no case from the list, so without this one it would get the argument-free
      // routine.
      return AsGeneric<OwTabStopRoutine>(&Null<OwTabStopRoutine>::Call);
    default:
      return AsGeneric(&NullArgumentFree);
  }
}

}  // namespace

CharacterOutput NullCharacterOutput() { return {&Null<OwValueRoutine>::Call, 0, 0}; }

ReportOutput NullReportOutput() {
  return {&Null<OwValueRoutine>::Call,
          &Null<OwValueRoutine>::Call,
          &Null<OwFourValueRoutine>::Call,
          &Null<OwBreakRoutine>::Call,
          0,
          0};
}

void InstallNullRoutines(VwSetSoRtnFn set_so_rtn, FilterProc* proc) {
  for (int id = OW_ROUTINE_ID_MIN; id <= OW_ROUTINE_ID_MAX; ++id) {
    set_so_rtn(static_cast<int16_t>(id), NullRoutineFor(id), proc);
  }
}

}  // namespace owbench
