/*
 * Turns a script into sink calls, line by line. Text lines go to the sink as single characters;
 * other lines are parsed as trace events and delivered as words, with zero region arguments filled
 * in first.
 */
#include "event_script.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "owevents/trace.h"
#include "owhost/routine_sink.h"

namespace owrender::testing {
namespace {

void PlayLine(const std::string& line, owhost::EventSink& sink) {
  constexpr std::string_view kText = "Text ";
  if (line.starts_with(kText)) {
    // The cast keeps bytes above 0x7F from turning negative where char is signed.
    for (const char c : line.substr(kText.size())) {
      sink.OnChar(static_cast<unsigned char>(c));
    }
    return;
  }
  std::optional<owevents::Event> event;
  try {
    event = owevents::ParseEvent(line);
  } catch (const owevents::TraceError& e) {
    // Names the offending line, which the parser's message alone may not show.
    throw std::invalid_argument("bad line in script: " + line + ": " + e.what());
  }
  if (!event) return;
  if (event->id == OW_BEGIN_REGION || event->id == OW_END_REGION) {
    if (event->args[0] == 0) event->args[0] = OW_REGION_KIND;
  }
  if (event->id == OW_END_REGION && event->args[1] == 0)
    event->args[1] = OW_REGION_END_MARK;
  owhost::DeliverWords(sink, event->id, event->args);
}

}  // namespace

void Play(std::string_view script, owhost::EventSink& sink) {
  std::istringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);) PlayLine(line, sink);
}

}  // namespace owrender::testing
