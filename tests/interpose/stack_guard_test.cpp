// The stack guard behind the two records the module hands the host from its
// own frame: the option value of the reader's creation and the tab-stop
// record. A host that writes past the 16 bytes it was given makes the module
// ask Win32VGetUseNewSBOHandler with the damaged word and take the answer's
// path; a host that stays within them goes unnoticed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "owfilter/platform.h"
#include "tests/support/recording_routines.h"

namespace {

// What this program's hosts write into each 16-byte record of the module:
// its 16 bytes, or 8 more that land on the guard.
size_t option_writes = 16;
size_t tab_stop_writes = 16;
uint32_t handler_answer = 0;
bool raise_returns = false;  // a host whose exception handler comes back
constexpr uintptr_t kDamage = 0x1122334455667788;
constexpr int kRaisedStatus = 77;

void WriteRecord(void* record, uint32_t first_word, size_t count) {
  unsigned char bytes[24];
  std::memset(bytes, 0xAB, 16);
  std::memcpy(bytes, &first_word, sizeof first_word);
  std::memcpy(bytes + 16, &kDamage, sizeof kDamage);
  std::memcpy(record, bytes, count);
}

}  // namespace

// Option 112 is found with the value 4: a 4-kilobyte buffer.
extern "C" int32_t UTGetGlobalOption(uint32_t option, void* value, uint32_t* size) {
  if (option != OW_OPTION_READ_BUFFER_KB || *size != 16) return 1;
  WriteRecord(value, 4, option_writes);
  return 0;
}

extern "C" uint32_t Win32VGetUseNewSBOHandler(uintptr_t damaged_guard_word) {
  std::fprintf(stderr, "asked with 0x%016" PRIXPTR "\n", damaged_guard_word);
  return handler_answer;
}

extern "C" void RaiseException(uint32_t code, uint32_t flags, uint32_t nargs,
                               const uintptr_t* args) {
  std::fprintf(stderr,
               "raised 0x%08" PRIX32 " flags %" PRIu32 " nargs %" PRIu32 " args %s\n",
               code, flags, nargs, args == nullptr ? "null" : "given");
  if (!raise_returns) _exit(kRaisedStatus);
}

namespace owtest {
namespace {

void OverwritingTabStop(const void* record, uintptr_t, uintptr_t) {
  WriteRecord(const_cast<void*>(record), 1, tab_stop_writes);
}

// A document whose initial ruler has a stop, so the first read hands out a
// tab-stop record.
const std::vector<uint8_t> kDoc = [] {
  std::vector<uint8_t> d(1536, 0);
  d[0] = '.';
  d[1] = 0x10;
  d[2] = 0x11;
  d[512] = 0xDE;
  d[1024] = 0xDE;
  d.push_back(0xDE);
  return d;
}();

enum class Site { kOptionValue, kTabStopRecord };

// One document as far as the module lets it get; returns the Read size the
// reader uses.
int64_t Drive(Site site) {
  Session s(kDoc);  // VwLocalUp looks up option 112
  EXPECT_NE(s.stream, nullptr);
  if (site == Site::kTabStopRecord) {
    Module().SetSoRtn(OW_EMIT_TAB_STOP,
                      reinterpret_cast<void (*)(void)>(&OverwritingTabStop), s.proc);
  }
  EXPECT_EQ(s.Open(), 0);
  EXPECT_EQ(s.ReadToEnd(), ReadOutcome::kReturned);
  EXPECT_EQ(s.recorder.calls.back(), "EmitBreak 2 0");
  return s.io.log().at(2).argument;
}

struct PolicyCase {
  const char* name;
  Site site;
  uint32_t answer;
  bool raise_returns;
  int status;
  const char* report;
};
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

class DamagedGuard : public testing::TestWithParam<PolicyCase> {};

TEST_P(DamagedGuard, TakesThePathTheHostChooses) {
  const PolicyCase& c = GetParam();
  Module();  // loaded before the child starts
  EXPECT_EXIT(
      {
        (c.site == Site::kOptionValue ? option_writes : tab_stop_writes) = 24;
        handler_answer = c.answer;
        raise_returns = c.raise_returns;
        Drive(c.site);
      },
      testing::ExitedWithCode(c.status), c.report);
}

// The standard report ends the process with the low byte of 0xC0000409.
const char* const kStandardReport =
    "asked with 0x1122334455667788\n"
    "stack buffer overrun detected \\(guard word 0x1122334455667788\\)";
const char* const kRaised =
    "asked with 0x1122334455667788\nraised 0xC0000409 flags 1 nargs 0 args null";
// Should the raise come back, the standard report still ends the process.
const char* const kRaisedThenReport =
    "raised 0xC0000409 flags 1 nargs 0 args null\n"
    "stack buffer overrun detected \\(guard word 0x1122334455667788\\)";

INSTANTIATE_TEST_SUITE_P(
    Policy, DamagedGuard,
    testing::Values(
        PolicyCase{"OptionValueReport", Site::kOptionValue, 0, false, 9, kStandardReport},
        PolicyCase{"OptionValueRaise", Site::kOptionValue, 1, false, kRaisedStatus,
                   kRaised},
        PolicyCase{"TabStopReport", Site::kTabStopRecord, 0, false, 9, kStandardReport},
        PolicyCase{"TabStopRaise", Site::kTabStopRecord, 0x80000000u, false,
                   kRaisedStatus, kRaised},
        PolicyCase{"TabStopRaiseReturns", Site::kTabStopRecord, 1, true, 9,
                   kRaisedThenReport}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(IntactGuard, HostWritingItsSixteenBytesGoesUnnoticed) {
  for (Site site : {Site::kOptionValue, Site::kTabStopRecord}) {
    EXPECT_EQ(Drive(site), 4096);  // the option's value arrived whole
  }
}

}  // namespace
}  // namespace owtest
