// Option 112: the kit's read-buffer setting reaches the module's reader and
// leaves the process's own setting as it was. What each value means to the
// module is tested with the heap's request, in tests/interpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "owfilter/exports.h"
#include "owhost/io_objects.h"
#include "owhost/session.h"
#include "support/io_trace.h"
#include "support/test_documents.h"

namespace {

// Size of the module's first read on a fresh document: its buffer size.
uint32_t FirstReadSize(uint32_t kb) {
  const std::string doc = hostkit_test::SampleDocument();
  owhost::MemoryIo memory(doc.data(), doc.size());
  const std::string text = hostkit_test::CaptureTrace(memory.io(), "io", [&](HostIo* io) {
    owhost::Session document(hostkit_test::TestModule(), io,
                             {.read_buffer_kb = kb, .stop = {}});
    document.Open();
  });
  unsigned read_size = 0;
  const size_t line = text.find("Read(size=");
  if (line != std::string::npos) {
    std::sscanf(text.c_str() + line, "Read(size=%u)", &read_size);
  }
  return read_size;
}

TEST(ReadBufferOption, ProcessSettingIsPutBack) {
  const owhost::Module& module = hostkit_test::TestModule();
  const owhost::Module::OptionStore& store = module.option_store();
  ASSERT_NE(store.set, nullptr);
  ASSERT_NE(store.clear, nullptr);

  const uint32_t process_kb = 8;
  store.set(OW_OPTION_READ_BUFFER_KB, &process_kb, sizeof process_kb);
  EXPECT_EQ(FirstReadSize(4), 4096u);
  EXPECT_EQ(FirstReadSize(0), 8192u);  // the process's own value again
  store.clear(OW_OPTION_READ_BUFFER_KB);
  EXPECT_EQ(FirstReadSize(0), 2048u);
}

TEST(ReadBufferOption, OversizedValueIsRefused) {
  const std::string doc = hostkit_test::SampleDocument();
  owhost::MemoryIo memory(doc.data(), doc.size());
  EXPECT_THROW(
      owhost::Session(hostkit_test::TestModule(), memory.io(),
                      {.read_buffer_kb = owhost::kMaxReadBufferKb + 1, .stop = {}}),
      std::invalid_argument);
}

}  // namespace
