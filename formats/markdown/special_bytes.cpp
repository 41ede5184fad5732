#include "markdown/special_bytes.h"

#include <immintrin.h>

#include <cstdint>

namespace owrender {
namespace {

constexpr std::array<bool, 256> kIsSpecial = [] {
  std::array<bool, 256> special{};
  for (const char c : kSpecialBytes) special[static_cast<unsigned char>(c)] = true;
  return special;
}();

// The set as two tables of sixteen, for a lookup by each half of a byte: a
// byte is special when the entries of its low and its high half share a
// bit. Each high half that holds special bytes has a bit of its own.
struct NibbleTables {
  std::array<uint8_t, 16> low{};
  std::array<uint8_t, 16> high{};
};

constexpr NibbleTables kNibbles = [] {
  NibbleTables tables;
  uint8_t next_bit = 1;
  for (unsigned high = 0; high < 16; ++high) {
    for (unsigned low = 0; low < 16; ++low) {
      if (!kIsSpecial[high << 4 | low]) continue;
      if (tables.high[high] == 0) {
        tables.high[high] = next_bit;
        next_bit = static_cast<uint8_t>(next_bit << 1);
      }
      tables.low[low] |= tables.high[high];
    }
  }
  return tables;
}();

constexpr bool NibblesMatchTheSet() {
  for (unsigned c = 0; c < 256; ++c) {
    if (((kNibbles.low[c & 15] & kNibbles.high[c >> 4]) != 0) != kIsSpecial[c])
      return false;
  }
  return true;
}
static_assert(NibblesMatchTheSet(),
              "every high half needs a bit of its own: at most eight");

std::size_t FindScalar(std::string_view text, std::size_t i) {
  for (; i < text.size(); ++i) {
    if (kIsSpecial[static_cast<unsigned char>(text[i])]) return i;
  }
  return i;
}

// Sixteen bytes at a time, a comparison per special byte (SSE2, which every
// x86-64 processor has).
std::size_t FindSse2(std::string_view text, std::size_t i) {
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    __m128i hits = _mm_setzero_si128();
    for (const char c : kSpecialBytes) {
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    }
    if (const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(hits)); mask != 0) {
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
  return FindScalar(text, i);
}

// The special bytes of 32 bytes at `at`, as bits, both halves of each
// looked up at once.
__attribute__((target("avx2"))) uint32_t SpecialBits(const char* at, __m256i low_table,
                                                     __m256i high_table) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i low = _mm256_shuffle_epi8(low_table, _mm256_and_si256(bytes, nibble));
  const __m256i high = _mm256_shuffle_epi8(
      high_table, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
  const __m256i misses =
      _mm256_cmpeq_epi8(_mm256_and_si256(low, high), _mm256_setzero_si256());
  return ~static_cast<uint32_t>(_mm256_movemask_epi8(misses));
}

// Thirty-two bytes at a time; the last fewer than 32 in a window that ends
// with the text, its bytes already looked at masked off.
__attribute__((target("avx2"))) std::size_t FindAvx2(std::string_view text,
                                                     std::size_t i) {
  if (text.size() < 32) return FindSse2(text, i);
  const __m256i low_table = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.low.data())));
  const __m256i high_table = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.high.data())));
  for (; i + 32 <= text.size(); i += 32) {
    if (const uint32_t bits = SpecialBits(text.data() + i, low_table, high_table);
        bits != 0) {
      return i + static_cast<std::size_t>(__builtin_ctz(bits));
    }
  }
  if (i >= text.size()) return text.size();
  const std::size_t window = text.size() - 32;
  const uint32_t bits =
      SpecialBits(text.data() + window, low_table, high_table) >> (i - window);
  return bits != 0 ? i + static_cast<std::size_t>(__builtin_ctz(bits)) : text.size();
}

using Finder = std::size_t (*)(std::string_view, std::size_t);

const Finder kFind = __builtin_cpu_supports("avx2") ? &FindAvx2 : &FindSse2;

}  // namespace

std::size_t FindSpecialByte(std::string_view text, std::size_t from) {
  return kFind(text, from);
}

}  // namespace owrender
