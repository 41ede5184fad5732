/*
 * Converts a recorded call to the flat tuple Python sees and back again. Both directions take the
 * tuple's length from ValueCount and share two special layouts, so a change to one switch has to
 * be made in the other and in ValueCount. Formatting a trace line goes through the backward
 * conversion, so it accepts only tuples that conversion accepts.
 */
#include "event_values.h"

#include <pybind11/stl.h>

#include <string>
#include <tuple>
#include <vector>

#include "bindings.h"
#include "owevents/routines.h"
#include "owevents/trace.h"

namespace py = pybind11;

namespace owreader {
namespace {

// Number of tuple values, which differs from the argument words where the tuple folds or adds
// some: a tab stop's four words become three values, and a break gives two words plus the answer.
size_t ValueCount(const owevents::RoutineInfo& routine) {
  switch (routine.id) {
    case OW_EMIT_TAB_STOP:
    case OW_EMIT_BREAK:
      return 3;
    default:
      return routine.argument_count;
  }
}

const owevents::RoutineInfo& RoutineOf(uint32_t id) {
  const owevents::RoutineInfo* routine = owevents::FindRoutine(id);
  if (routine == nullptr)
    throw py::value_error("no routine has id " + std::to_string(id));
  return *routine;
}

std::string FormatValues(uint32_t id, const py::tuple& values) {
  return owevents::FormatEvent(EventFromValues(id, values));
}

// [(id, name, number of values)] in the module's list order.
std::vector<std::tuple<uint32_t, std::string, size_t>> Routines() {
  std::vector<std::tuple<uint32_t, std::string, size_t>> routines;
  for (const owevents::RoutineInfo& routine : owevents::kRoutines) {
    routines.emplace_back(routine.id, std::string(routine.name), ValueCount(routine));
  }
  return routines;
}

}  // namespace

py::tuple EventValues(const owevents::Event& event) {
  const owevents::Words& w = event.args;
  switch (event.id) {
    case OW_EMIT_TAB_STOP:
      return py::make_tuple(w[0], owevents::TabStopMiddle(event), w[3]);
    case OW_EMIT_BREAK:
      // A break recorded without an answer reads as OW_BREAK_GO_ON, so the tuple still has three
      // numbers.
      return py::make_tuple(w[0], w[1], event.answer.value_or(OW_BREAK_GO_ON));
    default:
      break;
  }
  const size_t count = ValueCount(RoutineOf(event.id));
  py::tuple values(count);
  for (size_t i = 0; i < count; ++i) values[i] = py::int_(w[i]);
  return values;
}

owevents::Event EventFromValues(uint32_t id, const py::tuple& values) {
  const owevents::RoutineInfo& routine = RoutineOf(id);
  // Checked before any indexing, since the cases below read fixed positions and the loop writes
  // one argument word per value.
  if (values.size() != ValueCount(routine)) {
    throw py::value_error(std::string(routine.name) + " takes " +
                          std::to_string(ValueCount(routine)) + " values");
  }
  owevents::Event event;
  event.id = id;
  switch (id) {
    case OW_EMIT_TAB_STOP: {
      // The low half goes to word 1 and the high half to word 2: 0x0000000200000001 gives 1 and 2.
      const auto middle = values[1].cast<uint64_t>();
      event.args = {values[0].cast<uint32_t>(), static_cast<uint32_t>(middle),
                    static_cast<uint32_t>(middle >> 32), values[2].cast<uint32_t>()};
      return event;
    }
    case OW_EMIT_BREAK:
      event.args = {values[0].cast<uint32_t>(), values[1].cast<uint32_t>(), 0, 0};
      event.answer = values[2].cast<uint16_t>();
      return event;
    default:
      break;
  }
  for (size_t i = 0; i < values.size(); ++i) event.args[i] = values[i].cast<uint32_t>();
  return event;
}

void RegisterEventValues(py::module_& module) {
  module.def("routines", &Routines,
             "[(id, name, number of values)] of every output routine, in list order.");
  module.def("format_event", &FormatValues, py::arg("id"), py::arg("values"),
             "The trace line of a call.");
}

}  // namespace owreader
