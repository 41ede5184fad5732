// The reader as the host's routines meet it while characters are decoded:
// its offset asked from inside EmitChar, and a decoding call left from
// inside EmitChar by longjmp and then called again.
#include <gtest/gtest.h>
#include <setjmp.h>

#include <string>
#include <vector>

#include "tests/module/doc_bytes.h"
#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

// A body of plain characters across several 2 KB buffers, after a header
// and a footer that hold only their block ends.
ByteString LongBody(std::string& text) {
  for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return Document({.header = B("\xDE"),
                   .footer = B("\xDE"),
                   .body = Join({ByteString(text.begin(), text.end()), B("\xDE")})});
}

TEST(ReaderInRoutines, OffsetInsideEmitCharIsJustPastTheCharacter) {
  std::string text;
  Session s(LongBody(text));
  ASSERT_EQ(s.Open(), 0);
  std::vector<uint32_t> offsets;
  s.recorder.after_call = [&](const std::string& line) {
    if (line.rfind("EmitChar ", 0) == 0) offsets.push_back(s.Tell());
  };
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  ASSERT_EQ(offsets.size(), text.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    ASSERT_EQ(offsets[i], kBodyStart + i + 1) << "character " << i;
  }
}

// Leaves every 700th EmitChar by longjmp.
struct Leaving {
  jmp_buf where;
  std::string characters;
};
Leaving* leaving = nullptr;

void LeaveNowAndThen(uint32_t code, uintptr_t, uintptr_t) {
  leaving->characters.push_back(static_cast<char>(code));
  if (leaving->characters.size() % 700 == 0) longjmp(leaving->where, 1);
}

TEST(ReaderInRoutines, CallLeftFromEmitCharGoesOnWhereItWasLeft) {
  std::string text;
  Session s(LongBody(text));
  ASSERT_EQ(s.Open(), 0);
  Leaving state;
  leaving = &state;
  Module().SetSoRtn(OW_EMIT_CHAR, reinterpret_cast<void (*)(void)>(&LeaveNowAndThen),
                    s.proc);
  int calls = 0;
  for (bool done = false; !done && calls < 100;) {
    ++calls;
    if (setjmp(state.where) == 0) {
      Module().StreamRead(s.stream, s.proc);
      done = true;
    }
  }
  leaving = nullptr;
  EXPECT_EQ(calls, 1 + static_cast<int>(text.size() / 700));
  EXPECT_EQ(state.characters, text);
}

}  // namespace
}  // namespace owtest
