// Decoding takes no memory: a document of several megabytes, with every kind
// of token, stops and resumes, decodes with no HeapAlloc after VwLocalUp.
#include <gtest/gtest.h>

#include <string>

#include "tests/interpose/heap_interposer.h"
#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

// The document together with the call counts it should produce, added up piece by piece while it
// is built.
struct BigDocument {
  std::vector<uint8_t> bytes;
  size_t chars = 0;        // EmitChar calls the document makes
  size_t line_breaks = 0;  // EmitBreak kind 1 calls
};

// Lays out the initial ruler at 0, the header at 512, the footer at 1024 and the body from 1536,
// with zero bytes filling the gaps. Paragraphs are added until the body holds at least body_bytes,
// so it may run over by part of a paragraph.
BigDocument Build(size_t body_bytes) {
  BigDocument d;
  // Appends the text and the calls expected from it. "Some words" and "tabbed" around a tab make
  // 10 + 6 = 16 characters, the tab itself not counted.
  auto put = [&](const std::string& text, size_t chars, size_t breaks) {
    d.bytes.insert(d.bytes.end(), text.begin(), text.end());
    d.chars += chars;
    d.line_breaks += breaks;
  };
  put("W...\x10....\x10\x11", 0, 0);  // initial ruler: spacing 360, stops at 4 and 9
  d.bytes.resize(512, 0);
  put("Header\x10page\xC1\xDE", 10, 1);
  d.bytes.resize(1024, 0);
  put("Footer\x13x\x13\x7F\xDE", 7, 1);
  d.bytes.resize(1536, 0);
  const std::string ruler =
      "\xB3"
      "2..\x10....\x10......\x10\x11";
  for (size_t paragraph = 0; d.bytes.size() < 1536 + body_bytes; ++paragraph) {
    if (paragraph % 50 == 0) put(ruler, 0, 0);
    put("Some words\x10tabbed", 16, 0);
    // The literal is split after the escape because b is a hex digit: written together, \x13b
    // would be read as one escape.
    put("\x13"
        "bold\x13 \xFE"
        "under\xFE",
        10, 0);
    put("\x18\x19"
        "marks\x19\x18 \x9F\x33"
        "font",
        10, 0);
    put("\x1A"
        "indented\x7F"
        "line",
        12, 1);
    // The explicit length keeps the leading zero bytes; a string made from the bare literal would
    // end at the first of them.
    put(std::string("\x00\x00\x00", 3) +
            "\xFA\xFA"
            "run\x01\x11\xF0",
        4, 0);
    put("\x04"
        "centred\xC1"
        "next\x1E\x11",
        11, 2);
  }
  put("\xDE", 0, 0);
  return d;
}

struct Counts {
  size_t chars = 0;
  size_t line_breaks = 0;
  bool ended = false;
};

void CountChar(uint32_t, uintptr_t user1, uintptr_t) {
  ++reinterpret_cast<Counts*>(user1)->chars;
}

// Asks for a stop at every 1000th line break. The total carries on across calls, so a resumed read
// goes on from 1001 and does not stop at once. The end of the document sets its own flag and stays
// out of the count.
uint16_t CountBreak(uint32_t kind, uint32_t, uintptr_t user1, uintptr_t) {
  auto* counts = reinterpret_cast<Counts*>(user1);
  if (kind == OW_BREAK_END_OF_DOCUMENT) {
    counts->ended = true;
    return 0;
  }
  ++counts->line_breaks;
  return counts->line_breaks % 1000 == 0 ? OW_BREAK_STOP
                                         : OW_BREAK_GO_ON;  // resume later
}

TEST(DecodingAllocations, SeveralMegabytesDecodeWithoutHeapAlloc) {
  const BigDocument doc = Build(size_t{6} << 20);
  ScriptedIo io(doc.bytes);
  FilterProc* proc = Module().AllocProc();
  BufferedStream* stream = nullptr;
  Module().LocalUp(io.io(), &stream, proc);
  ASSERT_NE(stream, nullptr);

  // Counting starts after VwLocalUp, so the blocks taken during setup are not in calls. They are
  // still tracked, which lets the last check see whether they were returned.
  heap::Start();
  Counts counts;
  // VwLocalUp resets the routines, so they have to be installed after it.
  Module().SetUser(reinterpret_cast<uintptr_t>(&counts), 0, proc);
  Module().SetSoRtn(OW_EMIT_CHAR, reinterpret_cast<void (*)(void)>(&CountChar), proc);
  Module().SetSoRtn(OW_EMIT_BREAK, reinterpret_cast<void (*)(void)>(&CountBreak), proc);
  ASSERT_EQ(Module().StreamOpen(stream, 0, 0, nullptr, proc), 0);
  size_t calls = 0;
  // The limit ends the loop if the document's end is never reported. About 72,000 paragraphs with
  // three breaks each give some 216 stops, well above the 100 checked below.
  while (!counts.ended && calls++ < 100000)
    ASSERT_EQ(Module().StreamRead(stream, proc), 0);
  uint32_t offset = 0;
  Module().StreamTell(stream, &offset);
  EXPECT_EQ(heap::Seen().calls, 0u);

  EXPECT_TRUE(counts.ended);
  EXPECT_EQ(offset, doc.bytes.size());
  EXPECT_EQ(counts.chars, doc.chars);
  EXPECT_EQ(counts.line_breaks, doc.line_breaks);
  EXPECT_GT(calls, 100u);  // the stops were honoured
  Module().LocalDown(stream, nullptr);
  Module().FreeProc(proc);
  EXPECT_EQ(heap::Seen().outstanding, 0u);
}

}  // namespace
}  // namespace owtest
