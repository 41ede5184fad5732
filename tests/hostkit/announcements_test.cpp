// The kit marks the state announcements that open every VwStreamRead call,
// so that no sink has to recognise them by their shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owhost/convert.h"
#include "owhost/io_objects.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"

namespace {

using hostkit_test::RecordingSink;

// The marked stretches of a recording, each as its events.
std::vector<std::vector<std::string>> MarkedBlocks(const RecordingSink& sink) {
  std::vector<std::vector<std::string>> blocks;
  for (size_t i = 0; i < sink.events.size(); ++i) {
    if (!sink.announced[i]) continue;
    if (i == 0 || !sink.announced[i - 1]) blocks.emplace_back();
    blocks.back().push_back(sink.events[i]);
  }
  return blocks;
}

// Attributes 2 and 4, line spacing, indent 0, alignment 1, the tab list,
// character height and font, in this order.
bool IsAnnouncement(const std::vector<std::string>& block) {
  const char* const head[] = {"EmitProperty 8 2 ",     "EmitProperty 8 4 ",
                              "EmitLineSpacing ",      "EmitProperty 13 0 0 0",
                              "EmitProperty 12 1 0 0", "EmitProperty 21 0 0 0"};
  const char* const tail[] = {"EmitProperty 23 0 0 0", "EmitCharHeight ", "EmitFont "};
  if (block.size() < std::size(head) + std::size(tail)) return false;
  size_t i = 0;
  for (const char* prefix : head) {
    if (!block[i++].starts_with(prefix)) return false;
  }
  while (block[i].starts_with("EmitTabStop ")) ++i;
  for (const char* prefix : tail) {
    if (i >= block.size() || !block[i++].starts_with(prefix)) return false;
  }
  return i == block.size();
}

TEST(Announcements, TheKitMarksThoseOfEveryCallAndNothingElse) {
  const owhost::Module& module = hostkit_test::TestModule();
  const std::string doc = hostkit_test::SampleDocument();
  const std::string cut = hostkit_test::TruncatedDocument();
  owhost::ConvertOptions stopping;
  stopping.session.stop = owhost::StopPolicy::EveryBreak();

  struct Run {
    const char* name;
    const std::string& bytes;
    const owhost::ConvertOptions options;
  } const runs[] = {
      {"uninterrupted", doc, {}},
      {"stopped at every break", doc, stopping},
      {"ended early", cut, stopping},
  };
  for (const Run& run : runs) {
    RecordingSink sink;
    const owhost::ConvertReport report = owhost::ConvertMemory(
        module, run.bytes.data(), run.bytes.size(), sink, run.options);
    const auto blocks = MarkedBlocks(sink);
    EXPECT_EQ(blocks.size(), report.read_calls) << run.name;
    for (const auto& block : blocks) {
      EXPECT_TRUE(IsAnnouncement(block))
          << run.name << ": " << testing::PrintToString(block);
    }
    // The text reports a tab list and a font of its own, unmarked.
    const auto text = StripAnnouncements(sink);
    EXPECT_NE(std::find(text.begin(), text.end(), "EmitProperty 21 0 0 0"), text.end())
        << run.name;
    EXPECT_NE(
        std::find_if(text.begin(), text.end(),
                     [](const std::string& e) { return e.starts_with("EmitFont "); }),
        text.end())
        << run.name;
  }
}

// A resumed instance opens its first call with the restored state, marked
// like any other.
TEST(Announcements, AResumedRunOpensWithMarkedAnnouncements) {
  const owhost::Module& module = hostkit_test::TestModule();
  const std::string doc = hostkit_test::SampleDocument();
  owhost::ConvertOptions stopping;
  stopping.session.stop = owhost::StopPolicy::EveryBreak();
  RecordingSink first;
  const auto report =
      owhost::ConvertMemory(module, doc.data(), doc.size(), first, stopping);
  ASSERT_GE(report.checkpoints.size(), 2u);

  owhost::MemoryIo memory(doc.data(), doc.size());
  RecordingSink resumed;
  const auto again =
      owhost::RenderFromCheckpoint(module, memory.io(), report.checkpoints, 1, resumed);
  // VwStreamSection's section kind comes before the first call.
  ASSERT_GE(resumed.events.size(), 2u);
  EXPECT_TRUE(resumed.events[0].starts_with("EmitSectionKind ") && !resumed.announced[0]);
  EXPECT_TRUE(resumed.announced[1]);
  const auto blocks = MarkedBlocks(resumed);
  EXPECT_EQ(blocks.size(), again.read_calls);
  for (const auto& block : blocks) EXPECT_TRUE(IsAnnouncement(block));
}

}  // namespace
