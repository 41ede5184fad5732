/*
 * Decodes one small document with a header, a footer and a body, and compares the whole trace,
 * from the opening announcements to the end of the document, with a fixed list.
 */
#include <gtest/gtest.h>

#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

TEST(ModuleSmoke, DecodesHeaderFooterAndBody) {
  // Three 512-byte blocks: the ruler, which 0x11 ends at once, then header and footer text, each
  // closed by 0xDE. The body is appended at 1536.
  std::vector<uint8_t> doc(1536, 0);
  doc[0] = 0x11;
  doc[512] = 'H';
  doc[513] = 0xDE;
  doc[1024] = 'F';
  doc[1025] = 0xDE;
  for (uint8_t b : Bytes("B\x11\xDE")) doc.push_back(b);
  Session s(doc);
  ASSERT_EQ(s.Open(), 0);
  ASSERT_EQ(s.ReadToEnd(), ReadOutcome::kReturned);
  // The region begins with 514, the offset just past the header's 0xDE at 513.
  const Trace expected = {"EmitProperty 8 2 0 0",
                          "EmitProperty 8 4 0 0",
                          "EmitLineSpacing 3 240 0 0",
                          "EmitProperty 13 0 0 0",
                          "EmitProperty 12 1 0 0",
                          "EmitProperty 21 0 0 0",
                          "EmitProperty 23 0 0 0",
                          "EmitCharHeight 24",
                          "EmitFont 1",
                          "EmitChar 72 'H'",
                          "BeginRegion 2685009920 514 0",
                          "EmitChar 70 'F'",
                          "EndRegion 2685009920 4294967295",
                          "EmitChar 66 'B'",
                          "EmitBreak 1 0",
                          "EmitBreak 2 0"};
  EXPECT_EQ(s.recorder.calls, expected);
}

}  // namespace
}  // namespace owtest
