/*
 * Formats events as trace lines and, in TraceWriter, tracks region nesting for the indentation and
 * the closing comment. Write must see the events in call order, and Finish comes after the last
 * one.
 */
#include <charconv>

#include "owevents/routines.h"
#include "owevents/trace.h"

namespace owevents {
namespace {

template <typename Number>
void AppendNumber(std::string& out, Number value) {
  // The longest value passed here, a 64-bit maximum, has 20 digits, so to_chars has enough room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.push_back(' ');
  out.append(digits, end);
}

}  // namespace

void AppendEvent(std::string& out, const Event& event) {
  const RoutineInfo* routine = FindRoutine(event.id);
  if (routine == nullptr) {  // not a routine of the list: its id and every word
    out += "Routine";
    AppendNumber(out, event.id);
    for (uint32_t word : event.args) AppendNumber(out, word);
    return;
  }
  out += routine->name;
  if (event.id == OW_EMIT_TAB_STOP) {
    const TabStopRecord record = TabStopOf(event);
    AppendNumber(out, record.Kind);
    AppendNumber(out, TabStopMiddle(event));
    AppendNumber(out, record.PositionTwips);
    return;
  }
  for (size_t i = 0; i < routine->argument_count; ++i) AppendNumber(out, event.args[i]);
  const uint32_t code = event.args[0];
  if (event.id == OW_EMIT_CHAR && code >= 0x20 && code < 0x7F) {
    out += " '";
    out.push_back(static_cast<char>(code));
    out.push_back('\'');
  }
  if (event.answer) {
    out += " ->";
    AppendNumber(out, *event.answer);
  }
}

std::string FormatEvent(const Event& event) {
  std::string line;
  AppendEvent(line, event);
  return line;
}

std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << FormatEvent(event);
}

void TraceWriter::Write(const Event& event) {
  // The depth drops before the line is indented and rises only after a BeginRegion is written, so
  // both ends of a region line up.
  if (event.id == OW_END_REGION) {
    ++ended_;
    if (depth_ > 0) {
      --depth_;
    } else {
      // depth_ is unsigned and would wrap below 0. A lone EndRegion leaves it at 0, so only this
      // flag makes Finish report "unbalanced".
      unmatched_end_ = true;
    }
  }
  line_.assign(2 * size_t{depth_}, ' ');
  AppendEvent(line_, event);
  line_.push_back('\n');
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  if (event.id == OW_BEGIN_REGION) {
    ++begun_;
    ++depth_;
  }
}

void TraceWriter::Finish() {
  const bool balanced = depth_ == 0 && !unmatched_end_;
  out_ << "# regions " << (balanced ? "balanced" : "unbalanced") << ": " << begun_
       << " begun, " << ended_ << " ended\n";
  out_.flush();
}

}  // namespace owevents
