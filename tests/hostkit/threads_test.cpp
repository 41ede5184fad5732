// Many documents at once, one instance per thread, each with its own
// read-buffer size: every result equals the single-threaded one.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "owhost/convert.h"
#include "owhost/io_objects.h"
#include "owwrite/generator.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"

namespace {

using hostkit_test::RecordingSink;

std::string Generate(owwrite::DocumentKind kind, uint64_t seed) {
  return owwrite::GenerateDocument({.kind = kind, .size = 24 * 1024, .seed = seed});
}

// Characters only: they do not depend on where a run stops.
std::vector<std::string> Chars(const std::vector<std::string>& events) {
  std::vector<std::string> chars;
  for (const auto& e : events) {
    // rfind with position 0 is a prefix test. The space in the prefix matters: without it
    // "EmitCharHeight 24" would count as a character.
    if (e.rfind("EmitChar ", 0) == 0) chars.push_back(e);
  }
  return chars;
}

TEST(Threads, ConcurrentDocumentsAreIndependent) {
  const owhost::Module& module = hostkit_test::TestModule();
  const owwrite::DocumentKind kinds[] = {
      owwrite::DocumentKind::kProse, owwrite::DocumentKind::kTabs,
      owwrite::DocumentKind::kAttributes, owwrite::DocumentKind::kRulers};
  std::vector<std::string> docs;
  std::vector<std::vector<std::string>> expected;
  // The expected events are made here on one thread, before the others start. After this loop docs
  // and expected are only read, so the threads share them without a lock.
  for (size_t i = 0; i < std::size(kinds); ++i) {
    docs.push_back(Generate(kinds[i], i + 1));
    RecordingSink sink;
    owhost::ConvertMemory(module, docs.back().data(), docs.back().size(), sink);
    expected.push_back(sink.events);
  }

  constexpr int kThreads = 8;
  constexpr int kRunsPerThread = 12;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads are already running. The
    // rest is captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int run = 0; run < kRunsPerThread; ++run) {
        // Thread 3 on run 2 takes document 5 % 4 = 1. Neighbouring threads start on different
        // documents, and the stopping runs 0, 3, 6 and 9 reach each of the four once per thread.
        const size_t d = static_cast<size_t>(t + run) % docs.size();
        owhost::ConvertOptions options;
        options.session.read_buffer_kb = 1u << (t % 4);  // 1, 2, 4, 8 KB
        const bool stopping = run % 3 == 0;
        if (stopping) options.session.stop = owhost::StopPolicy::Every(5);
        RecordingSink sink;
        const auto report =
            owhost::ConvertMemory(module, docs[d].data(), docs[d].size(), sink, options);
        // Each resumed read opens with state announcements again, so a stopping run has extra
        // events and only its characters can be compared. An unbroken run must match line for
        // line.
        const bool same = stopping ? Chars(sink.events) == Chars(expected[d])
                                   : sink.events == expected[d];
        if (report.status != owhost::ReadStatus::kComplete || !same) ++failures;
      }
    });
  }
  // Joining comes before the count is read, so no run is still able to add a failure.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
