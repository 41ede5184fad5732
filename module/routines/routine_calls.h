// Typed calls of the host's output routines. Each takes the routine of its id
// from the routine table, casts it to the C type the list of routines gives
// that id, and passes the id's argument list followed by the two user values.
#ifndef MODULE_ROUTINES_ROUTINE_CALLS_H
#define MODULE_ROUTINES_ROUTINE_CALLS_H

#include <cstdint>

#include "owfilter/host_routines.h"
#include "routines/output_routines.h"
#include "routines/routine_slots.h"

namespace owfilter {

// The C type of each routine id, as OW_ROUTINE_LIST declares it.
template <int Id>
struct RoutineType;
#define OW_ROUTINE_TYPE(id, enumerator, name, type) \
  template <>                                       \
  struct RoutineType<id> {                          \
    using Type = type;                              \
  };
OW_ROUTINE_LIST(OW_ROUTINE_TYPE)
#undef OW_ROUTINE_TYPE

// Calls routine Id with args and the user values; returns what it returns.
template <int Id, typename... Args>
inline auto Call(const OutputRoutines& r, Args... args) {
  using Routine = typename RoutineType<Id>::Type;
  const auto routine = reinterpret_cast<Routine>(r.entry[RoutineSlot(Id)]);
  return routine(args..., r.user1, r.user2);
}

inline void EmitChar(const OutputRoutines& r, uint32_t code) {
  Call<OW_EMIT_CHAR>(r, code);
}

inline void EmitSpecialChar(const OutputRoutines& r, uint32_t code) {
  Call<OW_EMIT_SPECIAL_CHAR>(r, code);
}

inline void EmitCharHeight(const OutputRoutines& r, uint32_t height) {
  Call<OW_EMIT_CHAR_HEIGHT>(r, height);
}

inline void EmitTabStop(const OutputRoutines& r, const TabStopRecord* record) {
  Call<OW_EMIT_TAB_STOP>(r, record);
}

inline uint16_t EmitBreak(const OutputRoutines& r, uint32_t kind) {
  return Call<OW_EMIT_BREAK>(r, kind, 0u);
}

inline void EmitSectionKind(const OutputRoutines& r) {
  Call<OW_EMIT_SECTION_KIND>(r, 0u, 0u, 0u);
}

inline void AbortRead(const OutputRoutines& r) {
  Call<OW_ABORT_READ>(r, OW_ERR_END_OF_DATA);
}

inline void EmitFont(const OutputRoutines& r, uint32_t index) {
  Call<OW_EMIT_FONT>(r, index);
}

inline void EmitLineSpacing(const OutputRoutines& r, uint32_t twips) {
  Call<OW_EMIT_LINE_SPACING>(r, OW_LINE_SPACING_KIND, twips, 0u, 0u);
}

inline void BeginRegion(const OutputRoutines& r, uint32_t offset) {
  Call<OW_BEGIN_REGION>(r, OW_REGION_KIND, offset, 0u);
}

inline void EndRegion(const OutputRoutines& r) {
  Call<OW_END_REGION>(r, OW_REGION_KIND, OW_REGION_END_MARK);
}

inline void EmitProperty(const OutputRoutines& r, uint32_t code, uint32_t a,
                         uint32_t b = 0, uint32_t c = 0) {
  Call<OW_EMIT_PROPERTY>(r, code, a, b, c);
}

}  // namespace owfilter

#endif
