// Plays a script of routine calls into an event sink, one call per line, in
// the trace's text form (owevents/trace.h):
//   EmitChar 65 | EmitSpecialChar 4 | EmitBreak 1 | EmitProperty 8 2 1 0 |
//   EmitTabStop 1 0 1152 | EmitLineSpacing 3 360 0 0 | EmitFont 1 |
//   EmitCharHeight 24 | BeginRegion K O 0 | EndRegion K E | AbortRead 9 |
//   EmitSectionKind 0 0 0
// and one shorthand: `Text abc` plays EmitChar for every byte of "abc".
// Arguments left out are 0; a region kind or end mark of 0 plays the
// module's value.
#ifndef OWRENDER_TESTS_EVENT_SCRIPT_H
#define OWRENDER_TESTS_EVENT_SCRIPT_H

#include <string>
#include <string_view>

#include "owhost/event_sink.h"

namespace owrender::testing {

void Play(std::string_view script, owhost::EventSink& sink);

// The calls VwStreamRead makes at its start for a document in its opening
// state (no attributes, single spacing, no stops, height 24, font 1).
inline constexpr std::string_view kAnnouncements =
    "EmitProperty 8 2 0 0\nEmitProperty 8 4 0 0\nEmitLineSpacing 3 240 0 0\n"
    "EmitProperty 13 0 0 0\nEmitProperty 12 1 0 0\nEmitProperty 21 0 0 0\n"
    "EmitProperty 23 0 0 0\nEmitCharHeight 24\nEmitFont 1\n";

// An empty header and footer: what follows is body text.
inline constexpr std::string_view kEmptyBlocks =
    "BeginRegion 2685009920 1024 0\nEndRegion 2685009920 4294967295\n";

// A script of body text as a document's first chunk reports it.
inline std::string InBody(std::string_view script) {
  return std::string(kAnnouncements) + std::string(kEmptyBlocks) + std::string(script);
}

}  // namespace owrender::testing

#endif  // OWRENDER_TESTS_EVENT_SCRIPT_H
