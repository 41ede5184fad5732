// VwGetRtns: which slots of the host's EntryTable each version writes, and
// that every other slot keeps what the host put there.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>

#include "tests/support/loaded_module.h"

namespace owtest {
namespace {

constexpr size_t kSlots = 40;  // room beyond slot 35, which must stay untouched
// Neither null nor the address of an export, so a slot left alone can be told from one written
// null.
void* const kSentinel = reinterpret_cast<void*>(uintptr_t{0x5E5E5E5E5E5E5E5E});

// Looks the address up by name in the loaded module file, independently of the table under test. A
// missing name is reported and comes back as null, so the comparison of the other slots still
// runs.
void* Export(const char* name) {
  void* symbol = dlsym(ModuleHandle(), name);
  EXPECT_NE(symbol, nullptr) << name;
  return symbol;
}

// Slots 0 to 17 as every non-zero version writes them (null: written null).
std::array<void*, 18> BaseSlots() {
  // The index is the slot number: slots 14 and 17 both hold SODummy, and 15 and 16 are written
  // null.
  const char* const names[18] = {
      "VwStreamOpen", "VwStreamSection", "VwStreamRead", "VwStreamTell", "VwStreamSeek",
      "VwGetInfo",    "VwGetData",       "VwSetData",    "VwLocalUp",    "VwLocalDown",
      "VwAllocProc",  "VwFreeProc",      "VwSetUser",    "VwSetSoRtn",   "SODummy",
      nullptr,        nullptr,           "SODummy"};
  std::array<void*, 18> slots{};
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i] = names[i] != nullptr ? Export(names[i]) : nullptr;
  }
  return slots;
}

// The groups build on each other: a case with one flag set has all flags before it set too. Only
// version 0 leaves the base slots alone.
struct VersionCase {
  uint16_t version;
  bool base;        // slots 0-17
  bool do_special;  // slot 18
  bool nulls_19;    // slots 19-22
  bool nulls_23;    // slots 23-33
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "version " << c.version; }

class EntryTable : public testing::TestWithParam<VersionCase> {};

TEST_P(EntryTable, WritesExactlyTheSlotsOfTheVersion) {
  const VersionCase c = GetParam();
  std::array<void*, kSlots> expected;
  expected.fill(kSentinel);
  if (c.base) {
    const auto base = BaseSlots();
    std::copy(base.begin(), base.end(), expected.begin());
  }
  if (c.do_special) expected[18] = Export("VwDoSpecial");
  // The end of the range is exclusive, so 19 to 23 fills slots 19, 20, 21 and 22; the next line
  // goes on at 23 and stops after 33.
  if (c.nulls_19) std::fill(expected.begin() + 19, expected.begin() + 23, nullptr);
  if (c.nulls_23) std::fill(expected.begin() + 23, expected.begin() + 34, nullptr);
  // Slots 36 to 39 keep the sentinel in every case, which catches a write past the end of the
  // table.
  expected[34] = expected[35] = nullptr;  // every version, 0 included

  std::array<void*, kSlots> table;
  table.fill(kSentinel);
  Module().GetRtns(table.data(), c.version);
  for (size_t slot = 0; slot < kSlots; ++slot) {
    EXPECT_EQ(table[slot], expected[slot]) << "slot " << slot;
  }
}

// The versions sit on both sides of each threshold: 18 and 19 for slot 18, 22 and 23 for slots 19
// to 22, 29 and 30 for slots 23 to 33. 0xFFFF shows that the highest version adds nothing more.
INSTANTIATE_TEST_SUITE_P(Versions, EntryTable,
                         testing::Values(VersionCase{0, false, false, false, false},
                                         VersionCase{18, true, false, false, false},
                                         VersionCase{19, true, true, false, false},
                                         VersionCase{22, true, true, false, false},
                                         VersionCase{23, true, true, true, false},
                                         VersionCase{29, true, true, true, false},
                                         VersionCase{30, true, true, true, true},
                                         VersionCase{0xFFFF, true, true, true, true}),
                         [](const auto& p) { return std::to_string(p.param.version); });

// Passes if the call returns at all. The highest version is used because it has the most slots to
// write.
TEST(EntryTableNull, NullTableIsIgnored) { Module().GetRtns(nullptr, 0xFFFF); }

TEST(DoNothingEntries, DoSpecialAndDummyAnswerZero) {
  EXPECT_EQ(Module().DoSpecial(), 0);
  EXPECT_EQ(Module().Dummy(), 0u);
}

}  // namespace
}  // namespace owtest
