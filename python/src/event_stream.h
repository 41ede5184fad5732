// owreader.events(): the module's routine calls for one document, as they
// are made. A thread of the stream's own decodes and hands the calls over
// in batches through a short queue, so memory stays flat however long the
// document is and the calls are those of the decoding the host asked for:
// one uninterrupted VwStreamRead, or a stop at every N-th line end, each
// stop followed by the checkpoint saved there. A stream dropped before its
// end stops the module at the next line end.
#ifndef OWREADER_EVENT_STREAM_H
#define OWREADER_EVENT_STREAM_H

#include <pybind11/pybind11.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "decoding.h"
#include "owevents/event.h"
#include "owhost/routine_sink.h"

namespace owreader {

class EventStream final : public owhost::RoutineSink<> {
 public:
  // `classes` maps a routine id to the named tuple type of its calls;
  // `stop_class` is the type of a stop, made from (offset, checkpoint).
  EventStream(pybind11::object source, const DecodeOptions& options, uint32_t stop_every,
              pybind11::dict classes, pybind11::object stop_class);
  ~EventStream() override;

  // The next batch of calls and stops; empty at the end.
  pybind11::list Next();
  const Outcome& outcome() const { return outcome_; }

 private:
  struct Item {
    owevents::Event event;
    std::optional<ResumePoint> stop;  // a stop rather than a call
  };
  using Batch = std::vector<Item>;

  uint16_t OnRoutine(OwRoutineId id, const owhost::RoutineWords& words) noexcept override;
  void OnAnnouncementsBegin() noexcept override { resume_.SetAnnouncing(true); }
  void OnAnnouncementsEnd() noexcept override { resume_.SetAnnouncing(false); }
  void Produce() noexcept;
  void Hand();
  pybind11::object ToPython(const Item& item) const;

  pybind11::object source_object_;
  const Source& source_;
  const DecodeOptions options_;
  const uint32_t stop_every_;
  pybind11::dict classes_;
  pybind11::object stop_class_;

  // The decoding thread's own.
  Batch filling_;
  owmodel::ResumeTracker resume_;
  uint32_t breaks_ = 0;  // line ends since the last stop
  bool want_stop_ = false;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  std::atomic<bool> cancelled_ = false;  // set under lock_, read anywhere
  bool finished_ = false;
  std::exception_ptr failure_;
  Outcome outcome_;
  std::thread thread_;
};

}  // namespace owreader

#endif  // OWREADER_EVENT_STREAM_H
