// Module decode throughput through the exported entry points against the
// limit loop and the reporting limit over the same bytes and the same host
// I/O object, for every document kind of the writer at two sizes and for
// the documents named on the command line after the benchmark options
// (NAME=FILE...), each with three read-buffer sizes. The limit benchmarks
// report each loop's own throughput. Each decode benchmark also runs both
// loops once between any two of its timed decodes, outside its timing, and
// reports each loop's time over the module's (vs_limit, vs_reporting):
// taken in alternation, the ratios hold steady while the machine's load
// drifts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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
  std::function<const std::string&()> document;  // made or read at first use
  uint32_t buffer_kb;
};

// A document from a file, under a name of the caller's choosing.
struct NamedFile {
  std::string name;
  std::string path;
  std::size_t size;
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
  const std::string& doc = c.document();
  for (auto _ : state) Timed(doc, [&](HostIo* io) { once(c, io); });
  state.SetBytesProcessed(static_cast<int64_t>(doc.size()) * state.iterations());
}

void BenchDecode(benchmark::State& state, Case c) {
  const owhost::EntryPoints& entry = LoadedModule().entry();
  const std::string& doc = c.document();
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

void Register(const std::string& name, const Case& c) {
  benchmark::RegisterBenchmark(("limit/" + name).c_str(), BenchBaseline, c, &LimitOnce)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("reporting/" + name).c_str(), BenchBaseline, c,
                               &ReportingLimitOnce)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("decode/" + name).c_str(), BenchDecode, c)
      ->Unit(benchmark::kMillisecond);
}

void RegisterAll(const std::vector<NamedFile>& files) {
  for (const NamedKind& k : DocumentKinds()) {
    for (const std::size_t mb : kSizesMb) {
      for (const uint32_t kb : kBufferKbs) {
        const auto document = [kind = k.kind,
                               size = mb * kMegabyte]() -> const std::string& {
          return CachedDocument(kind, size);
        };
        Register(CaseName(k.name, mb, kb), {document, kb});
      }
    }
  }
  for (const NamedFile& file : files) {
    const std::size_t mb = (file.size + kMegabyte / 2) / kMegabyte;
    for (const uint32_t kb : kBufferKbs) {
      const auto document = [path = file.path]() -> const std::string& {
        return FileDocument(path);
      };
      Register(CaseName(file.name, mb, kb), {document, kb});
    }
  }
}

// The NAME=FILE arguments left after the benchmark options, or nullopt
// after saying what is wrong.
std::optional<std::vector<NamedFile>> NamedFiles(int argc, char** argv) {
  std::vector<NamedFile> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const std::size_t equals = arg.find('=');
    if (arg.starts_with('-') || equals == 0 || equals == std::string_view::npos) {
      std::fprintf(stderr,
                   "decode_bench: '%s' is neither a benchmark option nor NAME=FILE\n",
                   argv[i]);
      return std::nullopt;
    }
    NamedFile file{std::string(arg.substr(0, equals)),
                   std::string(arg.substr(equals + 1)), 0};
    std::error_code error;
    file.size = std::filesystem::file_size(file.path, error);
    if (error) {
      std::fprintf(stderr, "decode_bench: %s: %s\n", file.path.c_str(),
                   error.message().c_str());
      return std::nullopt;
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace
}  // namespace owbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto files = owbench::NamedFiles(argc, argv);
  if (!files) return 1;
  owbench::RegisterAll(*files);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
