// The C interface: open, convert from memory and file, errors as messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "owhost/owhost.h"
#include "support/test_documents.h"

namespace {

using ::testing::HasSubstr;

struct Counts {
  int chars = 0;
  int breaks = 0;
  int aborts = 0;
};

owhost_callbacks CountingCallbacks(Counts* counts) {
  owhost_callbacks cb{};
  cb.context = counts;
  cb.on_char = [](void* c, uint32_t) { ++static_cast<Counts*>(c)->chars; };
  cb.on_break = [](void* c, uint32_t) -> uint16_t {
    ++static_cast<Counts*>(c)->breaks;
    return OW_BREAK_GO_ON;
  };
  cb.on_abort = [](void* c, uint32_t) { ++static_cast<Counts*>(c)->aborts; };
  return cb;
}

TEST(CApi, ConvertsMemoryAndReportsEarlyEnds) {
  char err[256] = "";
  owhost_module* module = owhost_module_open(OWHOST_TEST_MODULE_PATH, err, sizeof err);
  ASSERT_NE(module, nullptr) << err;
  EXPECT_EQ(std::string(owhost_module_build_date(module)).size(), 11u);
  EXPECT_EQ(std::string(owhost_module_build_time(module)).size(), 8u);

  const std::string cases[] = {hostkit_test::SampleDocument(),
                               hostkit_test::TruncatedDocument()};
  for (const std::string& doc : cases) {
    Counts counts;
    const owhost_callbacks cb = CountingCallbacks(&counts);
    const owhost_options options{.read_buffer_kb = 4, .stop_every = 1};
    owhost_result result{};
    ASSERT_EQ(owhost_convert_memory(module, doc.data(), doc.size(), &cb, &options,
                                    &result, err, sizeof err),
              0)
        << err;
    const bool whole = &doc == &cases[0];
    EXPECT_EQ(result.status, whole ? OWHOST_COMPLETE : OWHOST_ENDED_EARLY);
    EXPECT_EQ(counts.aborts, whole ? 0 : 1);
    EXPECT_GT(counts.chars, 20);
    EXPECT_GT(result.read_calls, 1u);
  }
  owhost_result result{};
  EXPECT_EQ(owhost_convert_file(module, "/nonexistent/doc.ow", nullptr, nullptr, &result,
                                err, sizeof err),
            -1);
  EXPECT_THAT(err, HasSubstr("/nonexistent/doc.ow"));
  owhost_module_close(module);
}

TEST(CApi, OpenFailureIsAMessage) {
  char err[256] = "";
  EXPECT_EQ(owhost_module_open("/nonexistent/lib.so", err, sizeof err), nullptr);
  EXPECT_THAT(err, HasSubstr("/nonexistent/lib.so"));
}

}  // namespace
