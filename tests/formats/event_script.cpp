#include "event_script.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "owfilter/host_routines.h"

namespace owrender::testing {
namespace {

void PlayLine(const std::string& line, owhost::EventSink& sink) {
  std::istringstream words(line);
  std::string routine;
  words >> routine;
  if (routine.empty()) return;
  if (routine == "Text") {
    for (const char c : line.substr(line.find(' ') + 1)) {
      sink.OnChar(static_cast<unsigned char>(c));
    }
    return;
  }
  std::array<uint32_t, 4> a{};
  for (std::size_t i = 0; i < a.size() && words >> a[i]; ++i) {
  }
  if (routine == "EmitChar") {
    sink.OnChar(a[0]);
  } else if (routine == "EmitSpecialChar") {
    sink.OnSpecialChar(a[0]);
  } else if (routine == "EmitCharHeight") {
    sink.OnCharHeight(a[0]);
  } else if (routine == "EmitTabStop") {
    TabStopRecord stop{};
    stop.Kind = a[0];
    std::memcpy(stop.Zero, &a[1], sizeof a[1]);
    stop.PositionTwips = a[2];
    sink.OnTabStop(stop);
  } else if (routine == "EmitBreak") {
    sink.OnBreak(a[0], a[1]);
  } else if (routine == "EmitSectionKind") {
    sink.OnSectionKind(a[0], a[1], a[2]);
  } else if (routine == "EmitFont") {
    sink.OnFont(a[0]);
  } else if (routine == "EmitLineSpacing") {
    sink.OnLineSpacing(a[0], a[1], a[2], a[3]);
  } else if (routine == "BeginRegion") {
    sink.OnBeginRegion(a[0] != 0 ? a[0] : OW_REGION_KIND, a[1], a[2]);
  } else if (routine == "EndRegion") {
    sink.OnEndRegion(a[0] != 0 ? a[0] : OW_REGION_KIND,
                     a[1] != 0 ? a[1] : OW_REGION_END_MARK);
  } else if (routine == "EmitProperty") {
    sink.OnProperty(a[0], a[1], a[2], a[3]);
  } else if (routine == "AbortRead") {
    sink.OnAbort(a[0]);
  } else {
    throw std::invalid_argument("unknown routine in script: " + line);
  }
}

}  // namespace

void Play(std::string_view script, owhost::EventSink& sink) {
  std::istringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);) PlayLine(line, sink);
}

}  // namespace owrender::testing
