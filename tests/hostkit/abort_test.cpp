// Data that ends early: AbortRead leaves the module by longjmp, the kit
// reports where, and nothing is left behind however often it happens.
#include <gtest/gtest.h>

#include <string>

#include "owhost/convert.h"
#include "owhost/io_objects.h"
#include "owhost/session.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"

namespace {

using hostkit_test::RecordingSink;
using owhost::ReadStatus;

// Reads the same document whole and cut short, then compares the two recordings. The whole run
// comes first because it supplies the expected events.
TEST(AbortRead, EndedEarlyAtTheEndOfTheData) {
  const owhost::Module& module = hostkit_test::TestModule();
  const std::string whole = hostkit_test::SampleDocument();
  const std::string cut = hostkit_test::TruncatedDocument();

  RecordingSink complete_sink;
  ASSERT_EQ(
      owhost::ConvertMemory(module, whole.data(), whole.size(), complete_sink).status,
      ReadStatus::kComplete);
  RecordingSink sink;
  const auto report = owhost::ConvertMemory(module, cut.data(), cut.size(), sink);

  EXPECT_EQ(report.status, ReadStatus::kEndedEarly);
  EXPECT_EQ(report.error, OW_ERR_END_OF_DATA);
  // The reported offset is the full length of the cut data, so the module had used up every byte
  // before it gave up.
  EXPECT_EQ(report.end_offset, cut.size());
  ASSERT_FALSE(sink.events.empty());
  EXPECT_EQ(sink.events.back(), "AbortRead 9");
  // Everything up to the missing end was reported as in the whole document.
  auto expected = complete_sink.events;
  // The two recordings may differ in their last event only: where the whole document reports its
  // final break, the cut one reports the abort.
  ASSERT_EQ(expected.back(), "EmitBreak 2 0");
  expected.back() = "AbortRead 9";
  EXPECT_EQ(sink.events, expected);
}

// The first loop builds a new I/O object and sink each time; the second keeps one session and
// calls Read on it again after each abort.
TEST(AbortRead, RepeatedAbortsOnFreshAndOnTheSameInstance) {
  const owhost::Module& module = hostkit_test::TestModule();
  const std::string cut = hostkit_test::TruncatedDocument();
  for (int i = 0; i < 300; ++i) {
    owhost::MemoryIo memory(cut.data(), cut.size());
    RecordingSink sink;
    ASSERT_EQ(owhost::Convert(module, memory.io(), sink).status, ReadStatus::kEndedEarly);
  }

  owhost::MemoryIo memory(cut.data(), cut.size());
  owhost::Session document(module, memory.io());
  RecordingSink sink;
  document.SetSink(&sink);
  ASSERT_EQ(document.Open(), 0);
  for (int i = 0; i < 300; ++i) {
    const auto result = document.Read();
    ASSERT_EQ(result.status, ReadStatus::kEndedEarly) << "call " << i;
    // Later calls neither move the offset nor turn into another status.
    EXPECT_EQ(result.offset, cut.size());
  }
  EXPECT_FALSE(document.complete());
  size_t aborts = 0;
  // Each comparison adds 0 or 1, so 300 means exactly one abort event per Read.
  for (const auto& e : sink.events) aborts += e == "AbortRead 9";
  EXPECT_EQ(aborts, 300u);
}

}  // namespace
