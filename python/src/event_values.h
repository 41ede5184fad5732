// A routine call as the named tuple owreader.events() yields holds it: the
// call's arguments in order, except that EmitTabStop carries its record as
// (kind, middle, position), the eight middle bytes as one number, and
// EmitBreak adds the answer the host gave: (kind, zero, answer). These are
// the numbers of the call's line in a trace.
#ifndef OWREADER_EVENT_VALUES_H
#define OWREADER_EVENT_VALUES_H

#include <pybind11/pybind11.h>

#include "owevents/event.h"

namespace owreader {

// The tuple's values.
pybind11::tuple EventValues(const owevents::Event& event);
// The call back from them; throws ValueError for an unknown id or a tuple
// of the wrong length.
owevents::Event EventFromValues(uint32_t id, const pybind11::tuple& values);

}  // namespace owreader

#endif  // OWREADER_EVENT_VALUES_H
