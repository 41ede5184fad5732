// A sink may take the module's EmitChar calls itself: the events are the
// same as through the kit's trampoline, in the same order.
#include <gtest/gtest.h>

#include <string>

#include "owhost/convert.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"

namespace {

using hostkit_test::RecordingSink;

class DirectSink : public RecordingSink {
 public:
  OwValueRoutine CharRoutine() noexcept override { return &Direct; }
  int direct_calls = 0;

 private:
  static void Direct(uint32_t code, uintptr_t user1, uintptr_t) noexcept {
    auto& sink = static_cast<DirectSink&>(owhost::EventSink::FromUser(user1));
    ++sink.direct_calls;
    sink.OnChar(code);
  }
};

TEST(CharRoutine, SinkOwnRoutineSeesWhatTheTrampolineDoes) {
  const std::string doc = hostkit_test::SampleDocument();
  RecordingSink through_kit;
  owhost::ConvertMemory(hostkit_test::TestModule(), doc.data(), doc.size(), through_kit);
  DirectSink direct;
  owhost::ConvertMemory(hostkit_test::TestModule(), doc.data(), doc.size(), direct);

  EXPECT_EQ(direct.events, through_kit.events);
  int chars = 0;
  for (const std::string& e : through_kit.events) chars += e.rfind("EmitChar ", 0) == 0;
  EXPECT_GT(chars, 0);
  EXPECT_EQ(direct.direct_calls, chars);
}

}  // namespace
