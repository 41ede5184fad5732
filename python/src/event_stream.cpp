/*
 * Decodes on a worker thread and hands the events to Python in batches. Produce drives the decode,
 * which calls back into OnRoutine; items gather in filling_, which only the worker uses, until
 * Hand moves them to the bounded queue_. Next starts the worker on its first call, waits without
 * the GIL and builds the Python tuples after taking it back. lock_ guards the queue, and changed_
 * wakes either side.
 */
#include "event_stream.h"

#include <utility>

#include "bindings.h"
#include "checkpoint_object.h"
#include "event_values.h"

namespace py = pybind11;

namespace owreader {
namespace {

constexpr size_t kBatchSize = 4096;
// Bounds how far decoding runs ahead of Python: about 4 x 4096 = 16384 queued items, plus the
// batch being filled.
constexpr size_t kQueuedBatches = 4;

py::object NewTuple(const py::object& type, const py::tuple& values) {
  // What a named tuple's _make does, without the Python frame.
  const py::tuple arguments = py::make_tuple(values);
  // tuple's tp_new expects an argument tuple holding one iterable, hence the extra wrapping of
  // values.
  PyObject* made = PyTuple_Type.tp_new(reinterpret_cast<PyTypeObject*>(type.ptr()),
                                       arguments.ptr(), nullptr);
  if (made == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(made);
}

}  // namespace

EventStream::EventStream(py::object source, const DecodeOptions& options,
                         uint32_t stop_every, py::dict classes, py::object stop_class)
    : source_object_(std::move(source)),
      source_(source_object_.cast<const Source&>()),
      options_(options),
      stop_every_(stop_every),
      classes_(std::move(classes)),
      stop_class_(std::move(stop_class)),
      resume_(options.start_state()) {}

EventStream::~EventStream() {
  {
    // Setting the flag under the lock keeps Hand from missing the wake-up between its test and its
    // wait.
    const std::lock_guard guard(lock_);
    cancelled_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    py::gil_scoped_release unlocked;
    thread_.join();
  }
}

uint16_t EventStream::OnRoutine(OwRoutineId id,
                                const owhost::RoutineWords& words) noexcept {
  Item item{{id, words, std::nullopt}, std::nullopt};
  const bool may_stop = resume_.Observe(id, words);
  if (id == OW_EMIT_BREAK) {
    // Counted as the kit's stop policy counts: a stop put off at the end of
    // a centred line, or ignored by the module inside a region, is asked
    // for at the next line end. A stream dropped early ends at the next one.
    const bool line = words[0] == OW_BREAK_LINE;
    // With stop_every 2, the second line break sets want_stop_; if may_stop is false there, the
    // third asks again.
    if (line && stop_every_ != 0 && ++breaks_ >= stop_every_) want_stop_ = true;
    const bool stop = line && ((want_stop_ && may_stop) || cancelled_);
    item.event.answer = stop ? OW_BREAK_STOP : OW_BREAK_GO_ON;
  }
  filling_.push_back(item);
  if (filling_.size() >= kBatchSize) Hand();
  return item.event.answer.value_or(OW_BREAK_GO_ON);
}

// Waits for room in the queue; a cancelled stream drops what it decodes.
void EventStream::Hand() {
  // An empty batch must not be queued, since Next takes one for the end.
  if (filling_.empty()) return;
  std::unique_lock guard(lock_);
  changed_.wait(guard, [&] { return queue_.size() < kQueuedBatches || cancelled_; });
  if (!cancelled_) queue_.push_back(std::move(filling_));
  filling_.clear();
  guard.unlock();
  changed_.notify_all();
}

void EventStream::Produce() noexcept {
  try {
    Decode decode(source_, options_, *this);
    while (decode.Step()) {
      // Step returned true, so a stop took place and the count starts afresh.
      want_stop_ = false;
      breaks_ = 0;
      if (cancelled_) break;
      filling_.push_back({{}, ResumePoint{decode.Save(), resume_.state()}});
    }
    outcome_ = decode.outcome();
  } catch (...) {
    failure_ = std::current_exception();
  }
  // Delivers the last partial batch, also after a failure, before finished_ is set; otherwise Next
  // could report the end too early.
  Hand();
  {
    const std::lock_guard guard(lock_);
    finished_ = true;
  }
  changed_.notify_all();
}

py::object EventStream::ToPython(const Item& item) const {
  if (item.stop) {
    return NewTuple(stop_class_, py::make_tuple(item.stop->checkpoint.offset(),
                                                CheckpointObject(*item.stop)));
  }
  return NewTuple(classes_[py::int_(item.event.id)], EventValues(item.event));
}

py::list EventStream::Next() {
  Batch batch;
  {
    py::gil_scoped_release unlocked;
    std::unique_lock guard(lock_);
    if (!thread_.joinable() && !finished_) thread_ = std::thread([this] { Produce(); });
    changed_.wait(guard, [&] { return !queue_.empty() || finished_; });
    // Queued batches are drained even once finished_ is set.
    if (!queue_.empty()) {
      batch = std::move(queue_.front());
      queue_.pop_front();
    }
  }
  changed_.notify_all();
  // An empty batch means finished and drained, so a failure surfaces only after the items decoded
  // before it. Without one, the empty list marks the end.
  if (batch.empty() && failure_) std::rethrow_exception(failure_);
  py::list items;
  for (const Item& item : batch) items.append(ToPython(item));
  return items;
}

void RegisterEventStream(py::module_& module) {
  py::class_<EventStream>(module, "EventStream")
      .def(py::init<py::object, const DecodeOptions&, uint32_t, py::dict, py::object>(),
           py::arg("source"), py::arg("options"), py::arg("stop_every"),
           py::arg("classes"), py::arg("stop_class"))
      .def("next", &EventStream::Next)
      .def_property_readonly(
          "complete", [](const EventStream& stream) { return stream.outcome().complete; })
      .def_property_readonly("end_offset", [](const EventStream& stream) {
        return stream.outcome().end_offset;
      });
}

}  // namespace owreader
