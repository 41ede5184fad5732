// The call trace: one line per routine call, the routine's name and its
// arguments in decimal, as `owconvert --to trace` writes it and bug reports
// carry it:
//   EmitChar 65 'A'               printable ASCII (0x20-0x7E) shows its character
//   EmitTabStop 1 0 1152          kind, the eight middle bytes as one number, position
//   EmitBreak 1 0 -> 0            the answer, where it is known
//   BeginRegion 2685009920 701 0
// A whole trace indents the calls inside a region by two spaces and closes
// with a comment saying whether every BeginRegion had its EndRegion:
//   # regions balanced: 1 begun, 1 ended
// The reader takes what the writer writes: indentation, blank lines and
// lines starting with '#' are ignored, the character and the answer are
// optional, and arguments left out at the end of a line are 0.
#ifndef OWEVENTS_TRACE_H
#define OWEVENTS_TRACE_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "owevents/event.h"

namespace owevents {

// One call's line, without indentation or newline, appended to `out`. An
// id outside the list is written as `Routine ID` and the four words.
void AppendEvent(std::string& out, const Event& event);
std::string FormatEvent(const Event& event);
std::ostream& operator<<(std::ostream& out, const Event& event);

// Writes a whole trace, one line per event.
class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}

  void Write(const Event& event);
  // Writes the closing comment and flushes.
  void Finish();

 private:
  std::ostream& out_;
  std::string line_;
  uint32_t depth_ = 0;          // regions open
  uint32_t begun_ = 0;          // BeginRegion calls
  uint32_t ended_ = 0;          // EndRegion calls
  bool unmatched_end_ = false;  // an EndRegion came with no region open
};

// A line that is not a call of the trace, with what is wrong with it.
class TraceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line: its call, or nothing for a blank or comment line.
std::optional<Event> ParseEvent(std::string_view line);
// Every call of a trace; the error names the line.
std::vector<Event> ParseTrace(std::string_view text);

}  // namespace owevents

#endif  // OWEVENTS_TRACE_H
