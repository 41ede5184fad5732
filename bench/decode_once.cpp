// ow_decode_once module|limit|reporting|counts FILE [BUFFER_KB]: decodes
// FILE, held in memory, once through the module with do-nothing routines
// ("module"), once with the limit loop ("limit") or once with the reporting
// limit ("reporting"), inside a function of its own so that
// callgrind can count exactly its instructions
// (--toggle-collect=ow_bench_decode_*). "counts" decodes through the module
// with the host's Read calls and the heap allocations counted, and writes
// the counts to standard output as key=value lines.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "documents.h"
#include "limit_loop.h"
#include "module_decode.h"
#include "null_routines.h"
#include "owfilter/platform.h"
#include "owhost/io_objects.h"
#include "owhost/module.h"

namespace {
uint64_t heap_allocations = 0;
}  // namespace

// The process heap, replaced for the module by definition in this
// executable, counting every allocation.
extern "C" void* HeapAlloc(void*, uint32_t, size_t bytes) {
  ++heap_allocations;
  return std::malloc(bytes);
}

extern "C" int32_t HeapFree(void*, uint32_t, void* mem) {
  std::free(mem);
  return 1;
}

extern "C" __attribute__((noinline)) uint16_t ow_bench_decode_module(
    const owhost::EntryPoints* entry, HostIo* io) {
  return owbench::ModuleDecode(*entry, io);
}

extern "C" __attribute__((noinline)) void ow_bench_decode_limit(HostIo* io,
                                                                uint32_t buffer_size) {
  owbench::LimitDecode(io, buffer_size, owbench::NullCharacterOutput());
}

extern "C" __attribute__((noinline)) void ow_bench_decode_reporting(
    HostIo* io, uint32_t buffer_size) {
  owbench::ReportingLimitDecode(io, buffer_size, owbench::NullReportOutput());
}

namespace {

// A module run with the host's Read calls and the allocations counted.
void ReportHostCalls(const owhost::EntryPoints& entry, const std::string& doc,
                     uint32_t buffer_size) {
  owhost::MemoryIo memory(doc.data(), doc.size());
  owhost::InstrumentedIo counting(memory.io());  // never armed: it only counts
  heap_allocations = 0;
  owbench::ModuleDecode(entry, counting.io());
  const auto read = static_cast<uint64_t>(memory.position());
  const uint64_t buffers = (read + buffer_size - 1) / buffer_size;
  std::printf(
      "bytes=%zu\nbytes_read=%llu\nbuffers=%llu\nhost_reads=%llu\n"
      "allocations_per_document=%llu\n",
      doc.size(), static_cast<unsigned long long>(read),
      static_cast<unsigned long long>(buffers),
      static_cast<unsigned long long>(counting.calls(owhost::IoCall::kRead)),
      static_cast<unsigned long long>(heap_allocations));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if ((argc != 3 && argc != 4) ||
      (mode != "module" && mode != "limit" && mode != "reporting" && mode != "counts")) {
    std::fprintf(
        stderr, "usage: ow_decode_once module|limit|reporting|counts FILE [BUFFER_KB]\n");
    return 2;
  }
  const uint32_t buffer_kb = argc == 4 ? static_cast<uint32_t>(std::atoi(argv[3])) : 2;
  try {
    const std::string doc = owbench::ReadWholeFile(argv[2]);
    owhost::MemoryIo io(doc.data(), doc.size());
    if (mode == "limit" || mode == "reporting") {
      (mode == "limit" ? ow_bench_decode_limit : ow_bench_decode_reporting)(
          io.io(), buffer_kb << 10);
      std::printf("bytes=%zu\n", doc.size());
      return 0;
    }
    const owhost::Module module;
    owbench::SetReadBufferKb(buffer_kb);
    if (mode == "counts") {
      ReportHostCalls(module.entry(), doc, buffer_kb << 10);
    } else if (ow_bench_decode_module(&module.entry(), io.io()) != 0) {
      std::fprintf(stderr,
                   "ow_decode_once: the document did not end with its block end\n");
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ow_decode_once: %s\n", e.what());
    return 1;
  }
  return 0;
}
