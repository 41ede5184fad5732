// VwGetInfo: the exact bytes of every answer, nothing written beyond them,
// and nothing at all for unknown queries.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/loaded_module.h"

namespace owtest {
namespace {

// A value that occurs in none of the expected answers, so a byte still holding it was not written.
constexpr uint8_t kFill = 0xCC;
using Answer = std::array<uint8_t, 32>;

// Each call gets a freshly filled buffer, so nothing from an earlier answer can hide a missing or
// extra write. The buffer comes back by value and the result code through the pointer.
Answer Ask(uint16_t query, int32_t* result) {
  Answer buffer;
  buffer.fill(kFill);
  *result = Module().GetInfo(buffer.data(), query);
  return buffer;
}

void ExpectUntouchedFrom(const Answer& buffer, size_t first) {
  for (size_t i = first; i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], kFill) << "byte " << i;
}

// Bytes are listed in memory order, and their number is part of the expectation: everything after
// them must still hold the fill value.
struct FixedAnswer {
  uint16_t query;
  std::vector<uint8_t> bytes;
};
void PrintTo(const FixedAnswer& c, std::ostream* os) { *os << "query " << c.query; }

class InfoQuery : public testing::TestWithParam<FixedAnswer> {};

TEST_P(InfoQuery, WritesExactlyItsBytes) {
  const FixedAnswer& c = GetParam();
  int32_t result = -1;
  const Answer buffer = Ask(c.query, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.bytes.size()),
            c.bytes);
  ExpectUntouchedFrom(buffer, c.bytes.size());
}

// Queries 12 and 13 answer with four bytes, the others here with two. Read as little-endian, the
// answer to query 12 is 0x12345678. Queries 8 and 9 answer with text and are covered by
// BuildStamp.
INSTANTIATE_TEST_SUITE_P(
    Queries, InfoQuery,
    testing::Values(FixedAnswer{1, {0x14, 0x00}}, FixedAnswer{2, {0x18, 0x01}},
                    FixedAnswer{3, {0x00, 0x00}}, FixedAnswer{4, {0x90, 0x01}},
                    FixedAnswer{5, {0xB8, 0x01}}, FixedAnswer{6, {0x01, 0x00}},
                    FixedAnswer{7, {0x1B, 0x04}}, FixedAnswer{10, {0x00, 0x00}},
                    FixedAnswer{11, {0x00, 0x00}},
                    FixedAnswer{12, {0x78, 0x56, 0x34, 0x12}},
                    FixedAnswer{13, {0x00, 0x00, 0x00, 0x00}}),
    [](const auto& p) { return std::to_string(p.param.query); });

struct TextAnswer {
  uint16_t query;
  size_t length;  // characters before the NUL
  const char* form;
};
void PrintTo(const TextAnswer& c, std::ostream* os) { *os << "query " << c.query; }

class BuildStamp : public testing::TestWithParam<TextAnswer> {};

TEST_P(BuildStamp, IsTextInItsFormWithNul) {
  const TextAnswer& c = GetParam();
  int32_t result = -1;
  const Answer buffer = Ask(c.query, &result);
  EXPECT_EQ(result, 1);
  const std::string text(buffer.begin(), buffer.begin() + c.length);
  // regex_match has to consume the whole text, so the form fixes the length as well as the
  // characters.
  EXPECT_TRUE(std::regex_match(text, std::regex(c.form))) << text;
  EXPECT_EQ(buffer[c.length], 0);
  // The NUL itself counts as written, so the untouched part starts one byte later: at byte 12 for
  // query 8 and byte 9 for query 9.
  ExpectUntouchedFrom(buffer, c.length + 1);
  // Fixed when the module was built.
  EXPECT_EQ(Ask(c.query, &result), buffer);
}

// The forms are those of the C macros __DATE__ and __TIME__. A day below 10 is padded with a
// space, not a zero, which keeps the date at 3 + 1 + 2 + 1 + 4 = 11 characters.
INSTANTIATE_TEST_SUITE_P(
    Queries, BuildStamp,
    testing::Values(TextAnswer{8, 11,
                               "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                               "( [1-9]|[12][0-9]|3[01]) [0-9]{4}"},
                    TextAnswer{9, 8, "([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]"}),
    [](const auto& p) { return p.param.query == 8 ? "Date" : "Time"; });

class UnknownQuery : public testing::TestWithParam<uint16_t> {};

TEST_P(UnknownQuery, AnswersZeroAndWritesNothing) {
  int32_t result = -1;
  const Answer buffer = Ask(GetParam(), &result);
  EXPECT_EQ(result, 0);
  ExpectUntouchedFrom(buffer, 0);
}

// 0 and 14 lie just outside the known range 1 to 13; 0x100 and 0xFFFF also set bits in the upper
// byte.
INSTANTIATE_TEST_SUITE_P(Queries, UnknownQuery,
                         testing::Values<uint16_t>(0, 14, 0x100, 0xFFFF));

// Covers an unknown query and one of each kind of answer: two bytes, text and four bytes.
TEST(InfoQueryNull, NullBufferAnswersZero) {
  for (int query : {0, 1, 8, 13})
    EXPECT_EQ(Module().GetInfo(nullptr, static_cast<uint16_t>(query)), 0);
}

}  // namespace
}  // namespace owtest
