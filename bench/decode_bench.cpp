// Module decode throughput through the exported entry points against the
// limit loop and the reporting limit over the same bytes and the same host
// I/O object, for every document kind, two sizes and three read-buffer
// sizes. The limit benchmarks report each loop's own throughput. Each decode
// benchmark also runs both loops once between any two of its timed decodes,
// outside its timing, and reports each loop's time over the module's
// (vs_limit, vs_reporting): taken in alternation, the ratios hold steady
// while the machine's load drifts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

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
};

const owhost::Module& LoadedModule() {
  static const owhost::Module module;
  return module;
}

// Seconds that body takes over a fresh memory I/O object on doc.
template <typename Body>
double Timed(const std::string& doc, Body body) {
  owhost::MemoryIo io(doc.data(), doc.size());
  const auto start = std::chrono::steady_clock::now();
  body(io.io());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LimitOnce(const Case& c, HostIo* io) {
  LimitDecode(io, c.buffer_kb << 10, NullCharacterOutput());
}

void ReportingLimitOnce(const Case& c, HostIo* io) {
  ReportingLimitDecode(io, c.buffer_kb << 10, NullReportOutput());
}

using BaselineOnce = void (*)(const Case&, HostIo*);

void BenchBaseline(benchmark::State& state, Case c, BaselineOnce once) {
  const std::string& doc = CachedDocument(c.kind, c.size);
  for (auto _ : state) Timed(doc, [&](HostIo* io) { once(c, io); });
  state.SetBytesProcessed(static_cast<int64_t>(doc.size()) * state.iterations());
}

void BenchDecode(benchmark::State& state, Case c) {
  const owhost::EntryPoints& entry = LoadedModule().entry();
  const std::string& doc = CachedDocument(c.kind, c.size);
  SetReadBufferKb(c.buffer_kb);
  uint16_t result = 0;
  double module_seconds = 0;
  double limit_seconds = 0;
  double reporting_seconds = 0;
  for (auto _ : state) {
    module_seconds += Timed(doc, [&](HostIo* io) { result = ModuleDecode(entry, io); });
    state.PauseTiming();
    limit_seconds += Timed(doc, [&](HostIo* io) { LimitOnce(c, io); });
    reporting_seconds += Timed(doc, [&](HostIo* io) { ReportingLimitOnce(c, io); });
    state.ResumeTiming();
  }
  if (result != 0) state.SkipWithError("the document did not end with its block end");
  state.SetBytesProcessed(static_cast<int64_t>(doc.size()) * state.iterations());
  state.counters["vs_limit"] = limit_seconds / module_seconds;
  state.counters["vs_reporting"] = reporting_seconds / module_seconds;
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
        benchmark::RegisterBenchmark(("limit/" + name).c_str(), BenchBaseline, c,
                                     &LimitOnce)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("reporting/" + name).c_str(), BenchBaseline, c,
                                     &ReportingLimitOnce)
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
