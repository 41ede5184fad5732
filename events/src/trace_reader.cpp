/*
 * Turns trace text back into events. ParseTrace cuts the text at newlines and hands each line to
 * ParseEvent, which consumes it from the front through a Cursor: the name, as many numbers as the
 * routine takes, then the optional character or answer. Anything left over raises a TraceError, to
 * which ParseTrace adds the line number.
 */
#include <charconv>
#include <limits>
#include <string>

#include "owevents/routines.h"
#include "owevents/trace.h"

namespace owevents {
namespace {

// Counting the carriage return as blank lets lines ending in CRLF parse like the others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The rest of a line, consumed from the front.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (!text_.empty() && IsBlank(text_.front())) text_.remove_prefix(1);
  }
  bool AtEnd() {
    SkipBlanks();
    return text_.empty();
  }
  std::string_view Word() {
    SkipBlanks();
    size_t n = 0;
    while (n < text_.size() && !IsBlank(text_[n])) ++n;
    const std::string_view word = text_.substr(0, n);
    text_.remove_prefix(n);
    return word;
  }
  bool NextIsDigit() {
    SkipBlanks();
    return !text_.empty() && text_.front() >= '0' && text_.front() <= '9';
  }
  bool Take(std::string_view prefix) {
    SkipBlanks();
    if (!text_.starts_with(prefix)) return false;
    text_.remove_prefix(prefix.size());
    return true;
  }
  // A decimal number no larger than Number holds.
  template <typename Number>
  Number TakeNumber() {
    SkipBlanks();
    Number value = 0;
    const auto [end, error] =
        std::from_chars(text_.data(), text_.data() + text_.size(), value);
    const size_t used = static_cast<size_t>(end - text_.data());
    // A number must end at a blank or the end of the line, so "12x" is refused, not read as 12.
    if (error != std::errc() || (used < text_.size() && !IsBlank(text_[used]))) {
      // Nothing has been consumed yet, so Word() returns the whole offending token for the
      // message.
      throw TraceError("'" + std::string(Word()) + "' is not a number up to " +
                       std::to_string(std::numeric_limits<Number>::max()));
    }
    text_.remove_prefix(used);
    return value;
  }
  std::string_view rest() const { return text_; }
  void Skip(size_t n) { text_.remove_prefix(n); }

 private:
  std::string_view text_;
};

// The arguments of a tab stop: kind, the eight middle bytes, position.
void ReadTabStop(Cursor& cursor, Event& event) {
  const uint32_t kind = cursor.NextIsDigit() ? cursor.TakeNumber<uint32_t>() : 0;
  const uint64_t middle = cursor.NextIsDigit() ? cursor.TakeNumber<uint64_t>() : 0;
  const uint32_t position = cursor.NextIsDigit() ? cursor.TakeNumber<uint32_t>() : 0;
  // The low half goes first: 4294967297 becomes the words 1 and 1.
  event.args = {kind, static_cast<uint32_t>(middle), static_cast<uint32_t>(middle >> 32),
                position};
}

}  // namespace

std::optional<Event> ParseEvent(std::string_view line) {
  Cursor cursor(line);
  // AtEnd has skipped the indentation, so front() exists and an indented '#' is recognised too.
  if (cursor.AtEnd() || cursor.rest().front() == '#') return std::nullopt;
  const std::string_view name = cursor.Word();
  const RoutineInfo* routine = FindRoutine(name);
  if (routine == nullptr) throw TraceError("unknown routine '" + std::string(name) + "'");
  Event event;
  event.id = routine->id;
  if (event.id == OW_EMIT_TAB_STOP) {
    ReadTabStop(cursor, event);
  } else {
    // Stops at the first token that is not a number and leaves it for the checks below; arguments
    // not read stay 0.
    for (size_t i = 0; i < routine->argument_count && cursor.NextIsDigit(); ++i) {
      event.args[i] = cursor.TakeNumber<uint32_t>();
    }
  }
  // The character shown after a code: a quote, one byte, a quote.
  if (event.id == OW_EMIT_CHAR && cursor.Take("'")) {
    // Looking at a fixed position lets the shown character be a space or a quote itself. It is not
    // compared with the code.
    if (cursor.rest().size() < 2 || cursor.rest()[1] != '\'') {
      throw TraceError("a character is one byte between quotes");
    }
    cursor.Skip(2);
  }
  if (event.id == OW_EMIT_BREAK && cursor.Take("->")) {
    event.answer = cursor.TakeNumber<uint16_t>();
  }
  if (!cursor.AtEnd()) {
    throw TraceError("unexpected '" + std::string(cursor.rest()) +
                     "' after the arguments of " + std::string(name));
  }
  return event;
}

std::vector<Event> ParseTrace(std::string_view text) {
  std::vector<Event> events;
  size_t number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number matches the text's own lines.
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline takes all that remains, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    try {
      if (auto event = ParseEvent(line)) events.push_back(*event);
    } catch (const TraceError& e) {
      throw TraceError("line " + std::to_string(number) + ": " + e.what());
    }
  }
  return events;
}

}  // namespace owevents
