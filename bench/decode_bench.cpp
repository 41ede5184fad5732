// Module decode throughput through the exported entry points against the
// limit loop over the same bytes and the same host I/O object, for every
// document kind, two sizes and three read-buffer sizes. Each decode
// benchmark runs right after its limit benchmark and reports the ratio of
// the two throughputs as the counter vs_limit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <tuple>

#include "documents.h"
#include "limit_loop.h"
#include "module_decode.h"
#include "null_routines.h"
#include "owhost/io_objects.h"
#include "owhost/module.h"

namespace owbench {
namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
constexpr std::size_t kSizesMb[] = {1, 64};
constexpr uint32_t kBufferKbs[] = {2, 16, 64};

struct Case {
  owwrite::DocumentKind kind;
  std::size_t size;
  uint32_t buffer_kb;
  auto Key() const { return std::tuple(kind, size, buffer_kb); }
};

// Bytes per second of the limit loop, by case, for the decode benchmark
// that follows it.
std::map<std::tuple<owwrite::DocumentKind, std::size_t, uint32_t>, double>& LimitRates() {
  static std::map<std::tuple<owwrite::DocumentKind, std::size_t, uint32_t>, double> rates;
  return rates;
}

const owhost::Module& LoadedModule() {
  static const owhost::Module module;
  return module;
}

// Runs body once per iteration over the case's document; returns the
// throughput in bytes per second over all iterations.
template <typename Body>
double Measure(benchmark::State& state, const Case& c, Body body) {
  const std::string& doc = CachedDocument(c.kind, c.size);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    owhost::MemoryIo io(doc.data(), doc.size());
    body(io.io());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const auto bytes = static_cast<int64_t>(doc.size()) * state.iterations();
  state.SetBytesProcessed(bytes);
  return static_cast<double>(bytes) / elapsed.count();
}

void BenchLimit(benchmark::State& state, Case c) {
  const CharacterOutput out{&NullCharacter, 0, 0};
  const uint32_t buffer = c.buffer_kb << 10;
  LimitRates()[c.Key()] =
      Measure(state, c, [&](HostIo* io) { LimitDecode(io, buffer, out); });
}

void BenchDecode(benchmark::State& state, Case c) {
  const owhost::EntryPoints& entry = LoadedModule().entry();
  SetReadBufferKb(c.buffer_kb);
  uint16_t result = 0;
  const double rate =
      Measure(state, c, [&](HostIo* io) { result = ModuleDecode(entry, io); });
  if (result != 0) state.SkipWithError("the document did not end with its block end");
  const auto limit = LimitRates().find(c.Key());
  if (limit != LimitRates().end()) state.counters["vs_limit"] = rate / limit->second;
}

std::string CaseName(std::string_view kind, std::size_t mb, uint32_t kb) {
  return std::string(kind) + "/" + std::to_string(mb) + "MB/" + std::to_string(kb) + "KB";
}

void RegisterAll() {
  for (const NamedKind& k : DocumentKinds()) {
    for (const std::size_t mb : kSizesMb) {
      for (const uint32_t kb : kBufferKbs) {
        const Case c{k.kind, mb * kMegabyte, kb};
        const std::string name = CaseName(k.name, mb, kb);
        benchmark::RegisterBenchmark(("limit/" + name).c_str(), BenchLimit, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decode/" + name).c_str(), BenchDecode, c)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace
}  // namespace owbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  owbench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
