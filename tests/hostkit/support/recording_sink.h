// A sink that records every event as one line, and the helpers the host kit
// tests compare recordings with.
#ifndef HOSTKIT_TESTS_SUPPORT_RECORDING_SINK_H
#define HOSTKIT_TESTS_SUPPORT_RECORDING_SINK_H

#include <cstddef>
#include <string>
#include <vector>

#include "owhost/event_sink.h"

namespace hostkit_test {

class RecordingSink : public owhost::EventSink {
 public:
  void OnChar(uint32_t code) noexcept override;
  void OnSpecialChar(uint32_t code) noexcept override;
  void OnCharHeight(uint32_t height) noexcept override;
  void OnTabStop(const TabStopRecord& stop) noexcept override;
  uint16_t OnBreak(uint32_t kind, uint32_t zero) noexcept override;
  void OnSectionKind(uint32_t a, uint32_t b, uint32_t c) noexcept override;
  void OnFont(uint32_t index) noexcept override;
  void OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t c,
                     uint32_t d) noexcept override;
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept override;
  void OnEndRegion(uint32_t kind, uint32_t end) noexcept override;
  void OnProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept override;
  void OnAbort(uint32_t error) noexcept override;
  void OnAnnouncementsBegin() noexcept override { announcing_ = true; }
  void OnAnnouncementsEnd() noexcept override { announcing_ = false; }

  std::vector<std::string> events;
  // Whether events[i] came between the kit's marks of the announcements.
  std::vector<bool> announced;
  // Index into `events` just after each line or paragraph end reported while
  // no region was open: where a stop-at-every-break run stops.
  std::vector<size_t> stop_points;

 private:
  void Add(std::string line) {
    events.push_back(std::move(line));
    announced.push_back(announcing_);
  }
  bool region_open_ = false;
  bool announcing_ = false;
};

// The recorded events without the state announcements every VwStreamRead
// call opens with, as the kit marks them. Positions in `points` are moved to
// match.
std::vector<std::string> StripAnnouncements(const RecordingSink& sink,
                                            std::vector<size_t>* points = nullptr);

}  // namespace hostkit_test

#endif  // HOSTKIT_TESTS_SUPPORT_RECORDING_SINK_H
