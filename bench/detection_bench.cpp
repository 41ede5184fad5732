// Document detection speed: the whole judgement of a document's first
// 64 KiB for every document kind (bytes per second), and of random bytes,
// refused within the first few (time only).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "documents.h"
#include "owformat/detection.h"

namespace owbench {
namespace {

std::span<const uint8_t> Prefix(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()),
          std::min(bytes.size(), owformat::kDetectionPrefix)};
}

void BenchDetect(benchmark::State& state, const std::string& bytes) {
  const std::span<const uint8_t> prefix = Prefix(bytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(owformat::DetectDocument(prefix, bytes.size()));
  }
}

const std::string& RandomFile() {
  static const std::string bytes = [] {
    std::mt19937_64 random(1);
    std::string out(std::size_t{1} << 20, '\0');
    for (char& byte : out) byte = static_cast<char>(random());
    return out;
  }();
  return bytes;
}

const bool kRegistered = [] {
  for (const NamedKind& kind : DocumentKinds()) {
    benchmark::RegisterBenchmark(
        ("BM_Detect/" + std::string(kind.name)).c_str(), [kind](benchmark::State& state) {
          BenchDetect(state, CachedDocument(kind.kind, std::size_t{1} << 20));
          state.SetBytesProcessed(
              static_cast<int64_t>(state.iterations() * owformat::kDetectionPrefix));
        });
  }
  benchmark::RegisterBenchmark("BM_Detect/random", [](benchmark::State& state) {
    BenchDetect(state, RandomFile());
  });
  return true;
}();

}  // namespace
}  // namespace owbench

BENCHMARK_MAIN();
