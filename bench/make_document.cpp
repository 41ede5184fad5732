// ow_bench_document KIND SIZE OUT [SEED]: writes the generated document of a
// kind (prose, tabs, attributes, rulers) and exact size (bytes, or with a K
// or M suffix) to OUT, for the benchmark scripts. Another seed gives another
// document of the same kind and size.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>

#include "documents.h"

namespace {

bool ParseNumber(std::string_view text, uint64_t& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseSize(std::string_view text, std::size_t& size) {
  std::size_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || value == 0) return false;
  const std::string_view suffix(
      end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (suffix == "K")
    value <<= 10;
  else if (suffix == "M")
    value <<= 20;
  else if (!suffix.empty())
    return false;
  size = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: ow_bench_document KIND SIZE OUT [SEED]\n"
                 "  KIND: prose, tabs, attributes or rulers; SIZE: bytes, K or M\n");
    return 2;
  }
  const auto kind = owbench::KindNamed(argv[1]);
  std::size_t size = 0;
  uint64_t seed = 1;
  if (!kind || !ParseSize(argv[2], size) || (argc == 5 && !ParseNumber(argv[4], seed))) {
    std::fprintf(stderr, "ow_bench_document: bad kind '%s', size '%s' or seed\n", argv[1],
                 argv[2]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  try {
    owwrite::GenerateDocument({.kind = *kind, .size = size, .seed = seed}, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ow_bench_document: %s\n", e.what());
    std::fclose(out);
    return 1;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
