// Expected trace lines, the opening announcements of a VwStreamRead call, and
// the runner of table cases that open a document and decode it in one call.
#ifndef TESTS_MODULE_DECODE_CASE_H
#define TESTS_MODULE_DECODE_CASE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "owevents/event.h"
#include "owevents/trace.h"
#include "tests/module/doc_bytes.h"
#include "tests/support/recording_routines.h"

namespace owtest {

inline const std::string kTab = "EmitSpecialChar 1";
inline const std::string kSoftLineEnd = "EmitSpecialChar 4";
inline const std::string kMark = "EmitSpecialChar 6";
inline const std::string kBreak = "EmitBreak 1 0";
inline const std::string kEndOfDocument = "EmitBreak 2 0";
inline const std::string kAbort = "AbortRead 9";
inline const std::string kIndentOff = "EmitProperty 13 0 0 0";
inline const std::string kAlignLeft = "EmitProperty 12 1 0 0";
inline const std::string kAlignCentre = "EmitProperty 12 3 0 0";
inline const std::string kEndRegion = "EndRegion 2685009920 4294967295";

// "EmitChar 65 'A'", "EmitChar 17".
inline std::string Char(uint32_t code) {
  return owevents::FormatEvent(owevents::MakeEvent(OW_EMIT_CHAR, {code}));
}
inline std::string Indent(uint32_t twips) {
  return "EmitProperty 13 " + std::to_string(twips) + " 0 0";
}
inline std::string Attr(uint32_t id, uint32_t on) {
  return "EmitProperty 8 " + std::to_string(id) + " " + std::to_string(on) + " 0";
}
inline std::string Spacing(uint32_t twips) {
  return "EmitLineSpacing 3 " + std::to_string(twips) + " 0 0";
}
inline std::string Font(uint32_t index) { return "EmitFont " + std::to_string(index); }
inline std::string BeginRegion(uint32_t past) {
  return "BeginRegion 2685009920 " + std::to_string(past) + " 0";
}

inline Trace Join(std::initializer_list<Trace> parts) {
  Trace all;
  for (const Trace& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
inline Trace Chars(std::string_view text) {
  Trace lines;
  for (char c : text) lines.push_back(Char(static_cast<uint8_t>(c)));
  return lines;
}
inline Trace RepeatLine(const std::string& line, size_t count) {
  return Trace(count, line);
}
// Property 21, one EmitTabStop per stop column, property 23.
inline Trace TabStops(const std::vector<int>& columns) {
  Trace lines = {"EmitProperty 21 0 0 0"};
  for (int c : columns) lines.push_back("EmitTabStop 1 0 " + std::to_string(c * 144));
  lines.push_back("EmitProperty 23 0 0 0");
  return lines;
}

// The state every VwStreamRead call announces before it reads a byte.
struct Announced {
  uint16_t attr_flags = 0;
  uint32_t spacing = 240;
  std::vector<int> stops = {};
  uint32_t height = 24;
  uint32_t font = 1;
};

inline Trace Announcements(const Announced& a) {
  return Join({{Attr(2, (a.attr_flags & 0x02) != 0 ? 1 : 0),
                Attr(4, (a.attr_flags & 0x04) != 0 ? 1 : 0), Spacing(a.spacing),
                kIndentOff, kAlignLeft},
               TabStops(a.stops),
               {"EmitCharHeight " + std::to_string(a.height), Font(a.font)}});
}

// Number of lines of the opening announcements that begin at calls[from]:
// nine and one per tab stop. Fails the test if the lines there have another
// shape.
inline size_t AnnouncementLength(const Trace& calls, size_t from) {
  size_t i = from + 6;
  while (i < calls.size() && calls[i].rfind("EmitTabStop ", 0) == 0) ++i;
  const size_t length = i + 3 - from;
  const bool shaped =
      calls.size() >= from + length && calls[from].rfind("EmitProperty 8 2 ", 0) == 0 &&
      calls[from + 1].rfind("EmitProperty 8 4 ", 0) == 0 &&
      calls[from + 2].rfind("EmitLineSpacing 3 ", 0) == 0 &&
      calls[from + 3] == kIndentOff && calls[from + 4] == kAlignLeft &&
      calls[from + 5] == "EmitProperty 21 0 0 0" && calls[i] == "EmitProperty 23 0 0 0" &&
      calls[i + 1].rfind("EmitCharHeight ", 0) == 0 &&
      calls[i + 2].rfind("EmitFont ", 0) == 0;
  if (!shaped) {
    ADD_FAILURE() << "no opening announcements at line " << from;
    return 0;
  }
  return length;
}

// The calls of one VwStreamRead call without its opening announcements.
inline Trace WithoutAnnouncements(const Trace& calls) {
  const size_t length = AnnouncementLength(calls, 0);
  return Trace(calls.begin() + static_cast<std::ptrdiff_t>(length), calls.end());
}

// EmitBreak answers in turn, 0 once they run out.
inline std::function<uint16_t(uint32_t)> Answers(std::vector<uint16_t> answers) {
  return [answers = std::move(answers), next = size_t{0}](uint32_t) mutable -> uint16_t {
    return next < answers.size() ? answers[next++] : uint16_t{0};
  };
}

// One document decoded by one VwStreamRead call after VwStreamOpen.
struct DecodeCase {
  std::string name;
  ByteString doc;
  Trace expected;                              // the calls after the announcements
  std::vector<uint16_t> answers = {};          // EmitBreak answers in turn
  std::function<void(Session&)> prepare = {};  // runs after VwStreamOpen
};

// The call must end inside AbortRead when the expected trace ends with
// AbortRead, and otherwise return 0.
inline void ExpectOneRead(const DecodeCase& c) {
  SCOPED_TRACE(c.name);
  Session s(c.doc);
  s.Open();
  s.recorder.break_answer = Answers(c.answers);
  if (c.prepare) c.prepare(s);
  uint16_t result = 0xBEEF;
  const ReadOutcome outcome = s.Read(&result);
  const bool aborts = !c.expected.empty() && c.expected.back() == kAbort;
  EXPECT_EQ(outcome, aborts ? ReadOutcome::kAborted : ReadOutcome::kReturned);
  if (!aborts) {
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(WithoutAnnouncements(s.recorder.calls), c.expected);
}

}  // namespace owtest

#endif
