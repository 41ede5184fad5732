// The C interface: open, convert from memory and file, errors as messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owevents/trace.h"
#include "owhost/convert.h"
#include "owhost/owhost.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"

namespace {

using ::testing::HasSubstr;

// Tallies filled through the context pointer; the object has to outlive the conversion that uses
// it.
struct Counts {
  int chars = 0;
  int breaks = 0;
  int aborts = 0;
};

// The braces zero the struct, so callbacks not set here stay null. The lambdas capture nothing,
// since only then do they convert to plain C function pointers; their state comes in through the
// context.
owhost_callbacks CountingCallbacks(Counts* counts) {
  owhost_callbacks cb{};
  cb.context = counts;
  cb.on_char = [](void* c, uint32_t) { ++static_cast<Counts*>(c)->chars; };
  cb.on_break = [](void* c, uint32_t) -> uint16_t {
    ++static_cast<Counts*>(c)->breaks;
    // Going on leaves any stopping to the options given to the conversion.
    return OW_BREAK_GO_ON;
  };
  cb.on_abort = [](void* c, uint32_t) { ++static_cast<Counts*>(c)->aborts; };
  return cb;
}

using Lines = std::vector<std::string>;
// Formats an event as the recording sink's text, so that both recordings can be compared as
// strings.
void Add(void* lines, const owevents::Event& event) {
  static_cast<Lines*>(lines)->push_back(owevents::FormatEvent(event));
}

// Every callback set: each routine's calls reach its callback with their
// arguments, in the order the C++ sink sees them.
TEST(CApi, EveryCallbackSeesWhatTheSinkSees) {
  using owevents::MakeEvent;
  owhost_callbacks cb{};
  cb.on_char = [](void* c, uint32_t v) { Add(c, MakeEvent(OW_EMIT_CHAR, {v})); };
  cb.on_special_char = [](void* c, uint32_t v) {
    Add(c, MakeEvent(OW_EMIT_SPECIAL_CHAR, {v}));
  };
  cb.on_char_height = [](void* c, uint32_t v) {
    Add(c, MakeEvent(OW_EMIT_CHAR_HEIGHT, {v}));
  };
  cb.on_tab_stop = [](void* c, const TabStopRecord* r) {
    Add(c, owevents::TabStopEvent(*r));
  };
  cb.on_break = [](void* c, uint32_t kind) -> uint16_t {
    // The C callback is given the kind alone, so the second argument is filled in as 0 to match
    // the sink's two-argument line.
    Add(c, MakeEvent(OW_EMIT_BREAK, {kind, 0}));
    return OW_BREAK_GO_ON;
  };
  cb.on_section_kind = [](void* c, uint32_t a, uint32_t b, uint32_t d) {
    Add(c, MakeEvent(OW_EMIT_SECTION_KIND, {a, b, d}));
  };
  cb.on_font = [](void* c, uint32_t v) { Add(c, MakeEvent(OW_EMIT_FONT, {v})); };
  cb.on_line_spacing = [](void* c, uint32_t a, uint32_t b, uint32_t d, uint32_t e) {
    Add(c, MakeEvent(OW_EMIT_LINE_SPACING, {a, b, d, e}));
  };
  cb.on_begin_region = [](void* c, uint32_t a, uint32_t b, uint32_t d) {
    Add(c, MakeEvent(OW_BEGIN_REGION, {a, b, d}));
  };
  cb.on_end_region = [](void* c, uint32_t a, uint32_t b) {
    Add(c, MakeEvent(OW_END_REGION, {a, b}));
  };
  cb.on_property = [](void* c, uint32_t a, uint32_t b, uint32_t d, uint32_t e) {
    Add(c, MakeEvent(OW_EMIT_PROPERTY, {a, b, d, e}));
  };
  cb.on_abort = [](void* c, uint32_t v) { Add(c, MakeEvent(OW_ABORT_READ, {v})); };

  char err[256] = "";
  owhost_module* module = owhost_module_open(OWHOST_TEST_MODULE_PATH, err, sizeof err);
  ASSERT_NE(module, nullptr) << err;
  // The cut document is needed as well, because the whole one never reaches on_abort.
  for (const std::string& doc :
       {hostkit_test::SampleDocument(), hostkit_test::TruncatedDocument()}) {
    Lines lines;
    // One callback table serves both documents; only the context changes, so each starts with an
    // empty list.
    cb.context = &lines;
    owhost_result result{};
    ASSERT_EQ(owhost_convert_memory(module, doc.data(), doc.size(), &cb, nullptr, &result,
                                    err, sizeof err),
              0)
        << err;
    // The reference comes from the C++ interface with the same bytes and no options, matching the
    // null options above.
    hostkit_test::RecordingSink sink;
    owhost::ConvertMemory(hostkit_test::TestModule(), doc.data(), doc.size(), sink);
    EXPECT_EQ(lines, sink.events);
  }
  owhost_module_close(module);
}

TEST(CApi, ConvertsMemoryAndReportsEarlyEnds) {
  char err[256] = "";
  owhost_module* module = owhost_module_open(OWHOST_TEST_MODULE_PATH, err, sizeof err);
  ASSERT_NE(module, nullptr) << err;
  // 11 and 8 are the lengths of the text that the standard __DATE__ and __TIME__ macros give, such
  // as "Jan  1 2000" and "00:00:00".
  EXPECT_EQ(std::string(owhost_module_build_date(module)).size(), 11u);
  EXPECT_EQ(std::string(owhost_module_build_time(module)).size(), 8u);

  const std::string cases[] = {hostkit_test::SampleDocument(),
                               hostkit_test::TruncatedDocument()};
  for (const std::string& doc : cases) {
    Counts counts;
    const owhost_callbacks cb = CountingCallbacks(&counts);
    // Stopping at every break splits the reading into several calls. The caller still makes one
    // conversion call, and the callbacks see the document through to its end.
    const owhost_options options{.read_buffer_kb = 4, .stop_every = 1};
    owhost_result result{};
    ASSERT_EQ(owhost_convert_memory(module, doc.data(), doc.size(), &cb, &options,
                                    &result, err, sizeof err),
              0)
        << err;
    // Comparing addresses works because doc is a reference into the array; a copy would never
    // equal the first element.
    const bool whole = &doc == &cases[0];
    EXPECT_EQ(result.status, whole ? OWHOST_COMPLETE : OWHOST_ENDED_EARLY);
    // An early end is still a return value of 0: it shows in the status and in a single on_abort
    // call, not as an error message.
    EXPECT_EQ(counts.aborts, whole ? 0 : 1);
    EXPECT_GT(counts.chars, 20);
    EXPECT_GT(result.read_calls, 1u);
  }
  owhost_result result{};
  // A file that can't be opened is a real failure, so the result is -1 and the message names the
  // path. Callbacks and options may both be null here.
  EXPECT_EQ(owhost_convert_file(module, "/nonexistent/doc.ow", nullptr, nullptr, &result,
                                err, sizeof err),
            -1);
  EXPECT_THAT(err, HasSubstr("/nonexistent/doc.ow"));
  owhost_module_close(module);
}

// With no module to return, the null pointer signals the failure and the buffer holds the reason.
TEST(CApi, OpenFailureIsAMessage) {
  char err[256] = "";
  EXPECT_EQ(owhost_module_open("/nonexistent/lib.so", err, sizeof err), nullptr);
  EXPECT_THAT(err, HasSubstr("/nonexistent/lib.so"));
}

}  // namespace
