// The kit's I/O objects on their own, and the module reading through them.
#include "owhost/io_objects.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "owhost/convert.h"
#include "support/io_trace.h"
#include "support/recording_sink.h"
#include "support/test_documents.h"
#include "tests/support/scratch_files.h"

namespace {

using hostkit_test::RecordingSink;
using owhost::InstrumentedIo;
using owhost::IoCall;

TEST(FileIo, PositionsBeyondFourGibibytes) {
  // 4 GiB plus 8, or 4294967304. A position cut to 32 bits would become 8 and read from the empty
  // start of the file instead of the mark.
  constexpr int64_t kFar = (int64_t{1} << 32) + 8;
  owtest::ScratchDir dir("hostkit_io");
  const std::string path = (dir.path() / "doc.ow").string();
  owtest::Spit(path, "");
  {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "MARK", 4, kFar), 4);  // sparse: no 4 GiB on disk
    ::close(fd);
  }
  owhost::FileIo io(path);
  HostIo* h = io.io();
  EXPECT_EQ(h->GetInfo(h, OW_HOSTIO_QUERY_64BIT, nullptr), 0);
  ASSERT_EQ(h->Seek64(h, OW_SEEK_FROM_START, kFar), 0);

  uint8_t buf[16] = {};
  // A value no correct answer here can give, so the check below proves that Read set the count.
  uint32_t count = 99;
  ASSERT_EQ(h->Read(h, buf, sizeof buf, &count), 0);
  EXPECT_EQ(count, 4u);  // short read at the end of the file
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "MARK");

  int64_t pos64 = 0;
  uint32_t pos32 = 0;
  EXPECT_EQ(h->Tell64(h, &pos64), 0);
  EXPECT_EQ(pos64, kFar + 4);
  EXPECT_EQ(h->Tell(h, &pos32), 0);
  // 4294967308 less 4294967296 is 12: Tell succeeds and drops the high half rather than failing.
  EXPECT_EQ(pos32, 12u);  // the low 32 bits

  // Reading at the end of the file is a success with a count of 0, not an error.
  EXPECT_EQ(h->Read(h, buf, sizeof buf, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_NE(h->Seek64(h, 7, 0), 0);  // unknown whence
}

// The object keeps its own position; it must agree with the descriptor's
// after every call, starting from wherever a handed-in descriptor stood.
TEST(FileIo, TellAgreesWithTheDescriptorAfterEveryCall) {
  owtest::ScratchDir dir("hostkit_io");
  const std::string path = (dir.path() / "doc.ow").string();
  owtest::Spit(path, "0123456789abcdef");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Starting at 3 rather than 0 shows whether the object asks the descriptor for its position or
  // just assumes the start.
  ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
  owhost::FileIo io(fd, true);
  HostIo* h = io.io();
  uint8_t buf[8];
  uint32_t count = 0;
  constexpr uint16_t kFromCurrent = 1, kFromEnd = 2;
  // The first step does nothing, so the starting position is checked too. The positions after the
  // steps are 3, 8, 6, 16, 16, 16, 14 and 16.
  const std::function<int32_t()> steps[] = {
      [] { return 0; },
      [&] { return h->Read(h, buf, 5, &count); },
      [&] { return h->Seek64(h, kFromCurrent, -2); },
      [&] { return h->Seek(h, kFromEnd, 0); },
      [&] { return h->Read(h, buf, sizeof buf, &count); },   // at the end: 0 bytes
      [&] { return h->Seek64(h, OW_SEEK_FROM_START, -1); },  // refused, no move
      [&] { return h->Seek(h, OW_SEEK_FROM_START, 14); },
      [&] { return h->Read(h, buf, sizeof buf, &count); },  // short read
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    // The result is ignored on purpose, as one step is meant to be refused; only the position
    // counts here.
    steps[i]();
    int64_t pos = -1;
    ASSERT_EQ(h->Tell64(h, &pos), 0) << "step " << i;
    // Seeking by 0 from the current place reads the descriptor's position without moving it.
    EXPECT_EQ(pos, ::lseek(fd, 0, SEEK_CUR)) << "step " << i;
  }
}

// The constructor reports the failure by throwing, so no half-open object is left to test.
TEST(FileIo, MissingFileNamesThePath) {
  try {
    owhost::FileIo io("/nonexistent/doc.ow");
    FAIL() << "opened";
  } catch (const std::system_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("/nonexistent/doc.ow"));
  }
}

TEST(MemoryIo, ReadsSeeksAndRefusesNegativePositions) {
  const std::string bytes = "0123456789";
  owhost::MemoryIo io(bytes.data(), bytes.size());
  HostIo* h = io.io();
  uint8_t buf[4] = {};
  uint32_t count = 0;

  ASSERT_EQ(h->Seek(h, 2, 0), 0);  // from the end
  EXPECT_EQ(h->Read(h, buf, 4, &count), 0);
  EXPECT_EQ(count, 0u);
  // From the end at 10, three back is 7, which leaves the bytes 7, 8 and 9: a request for four
  // gets three.
  ASSERT_EQ(h->Seek64(h, 1, -3), 0);  // from here: 7
  EXPECT_EQ(h->Read(h, buf, 4, &count), 0);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(buf[0], '7');
  EXPECT_NE(h->Seek64(h, 0, -1), 0);
  // Still 10, where the last read ended: the refused seek changed nothing.
  EXPECT_EQ(io.position(), 10);
  ASSERT_EQ(h->Seek64(h, 0, 100), 0);  // past the end is a position too
  EXPECT_EQ(h->Read(h, buf, 4, &count), 0);
  EXPECT_EQ(count, 0u);
}

// The wrapper passes calls on to the inner object and writes down each one with its arguments,
// result and output value. The short read shows as size 8 with count 3.
TEST(InstrumentedIo, TracesOneLinePerCallAndKeepsTheCapabilities) {
  const std::string bytes = "abc";
  owhost::MemoryIo memory(bytes.data(), bytes.size());
  const std::string text = hostkit_test::CaptureTrace(memory.io(), "doc", [](HostIo* h) {
    uint8_t buf[8];
    uint32_t count = 0;
    int64_t pos = 0;
    h->Read(h, buf, sizeof buf, &count);
    h->Seek64(h, 0, 1);
    h->Tell64(h, &pos);
  });
  EXPECT_EQ(text,
            "doc: Read(size=8) -> 0 count=3\n"
            "doc: Seek64(whence=0, offset=1) -> 0\n"
            "doc: Tell64() -> 0 pos=1\n");

  HostIo narrow = *memory.io();
  // An I/O object without a 64-bit seek has a null pointer there. The wrapper must show the same
  // gap, or a caller choosing by that pointer would pick a call the inner object can't serve. No
  // call is made through this copy.
  narrow.Seek64 = nullptr;
  InstrumentedIo over_narrow(&narrow);
  EXPECT_EQ(over_narrow.io()->Seek64, nullptr);
  EXPECT_NE(over_narrow.io()->Tell64, nullptr);
}

TEST(InstrumentedIo, TransientAndPersistentFailuresAreCounted) {
  // 64 bytes cover four reads of 4, so a nonzero result can only come from the injected fault.
  const std::string bytes(64, 'x');
  owhost::MemoryIo memory(bytes.data(), bytes.size());
  struct Case {
    InstrumentedIo::Persistence persistence;
    int32_t expected[4];
  } cases[] = {{InstrumentedIo::Persistence::kTransient, {0, -1, 0, 0}},
               {InstrumentedIo::Persistence::kPersistent, {0, -1, -1, -1}}};
  for (const Case& c : cases) {
    InstrumentedIo fault(memory.io());
    // Calls are counted from 1, so the second Read fails. A transient fault ends there; a
    // persistent one also takes the third and fourth.
    fault.FailAt(IoCall::kRead, 2, c.persistence);
    HostIo* h = fault.io();
    for (int32_t expected : c.expected) {
      uint8_t buf[4];
      uint32_t count = 99;
      EXPECT_EQ(h->Read(h, buf, sizeof buf, &count), expected);
      if (expected != 0) {
        // A failed Read must clear the count, so that the 99 can't pass for bytes read.
        EXPECT_EQ(count, 0u);
      }
    }
    EXPECT_EQ(fault.calls(IoCall::kRead), 4u);
    EXPECT_EQ(fault.calls(IoCall::kSeek), 0u);
    // The transient case injects one failure, at call 2, and the persistent one three, at calls 2
    // to 4.
    EXPECT_EQ(fault.injected(),
              c.persistence == InstrumentedIo::Persistence::kTransient ? 1u : 3u);
  }
}

// Counting over every kind, a chosen result, and the failing call kept from
// the inner object: the position does not move.
TEST(InstrumentedIo, FailsTheKthCallOfAnyKindWithTheChosenResult) {
  const std::string bytes = "0123456789";
  owhost::MemoryIo memory(bytes.data(), bytes.size());
  InstrumentedIo io(memory.io());
  io.KeepLog();
  // The count runs over all kinds together: GetInfo is 1, Tell64 is 2, and Seek64 is 3 and returns
  // the chosen 7.
  io.FailAnyAt(3, InstrumentedIo::Persistence::kTransient, 7);
  HostIo* h = io.io();
  uint8_t buf[4];
  uint32_t count = 0;
  int64_t pos = 0;
  EXPECT_EQ(h->GetInfo(h, OW_HOSTIO_QUERY_64BIT, nullptr), 0);
  EXPECT_EQ(h->Tell64(h, &pos), 0);
  EXPECT_EQ(h->Seek64(h, OW_SEEK_FROM_START, 4), 7);
  EXPECT_EQ(h->Read(h, buf, sizeof buf, &count), 0);
  // Had the seek reached the memory object, this byte would be '4'.
  EXPECT_EQ(buf[0], '0');
  EXPECT_EQ(ToString(io.log()),
            "GetInfo -> 0\nTell64 -> 0\nSeek64 4 -> 7\nRead 4 -> 0\n");
  EXPECT_EQ(io.calls(), 4u);
  EXPECT_EQ(io.injected(), 1u);
  io.FailAt(IoCall::kRead, 0);  // fails nothing
  EXPECT_EQ(h->Read(h, buf, sizeof buf, &count), 0);
  EXPECT_EQ(io.injected(), 1u);
}

// A hostile host: another GetInfo answer, no 64-bit calls, a Read count
// above the real one with the bytes past the real ones zeroed.
TEST(InstrumentedIo, AnswersAsAHostileHost) {
  const std::string bytes = "abc";
  owhost::MemoryIo memory(bytes.data(), bytes.size());
  InstrumentedIo io(memory.io());
  io.get_info_answer = 1;
  // Only short reads are inflated. Here 5 bytes are asked for and 3 exist, so the reported count
  // is 5 + 5 = 10, more than was asked for.
  io.read_count = [](uint32_t size, uint32_t real) {
    return real < size ? size + 5 : real;
  };
  io.RemoveSeek64();
  io.RemoveTell64();
  HostIo* h = io.io();
  EXPECT_EQ(h->GetInfo(h, OW_HOSTIO_QUERY_64BIT, nullptr), 1);
  EXPECT_EQ(h->Seek64, nullptr);
  EXPECT_EQ(h->Tell64, nullptr);
  // The sixth byte lies outside the 5 requested and marks whether anything is written past them.
  uint8_t buf[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  uint32_t count = 0;
  EXPECT_EQ(h->Read(h, buf, 5, &count), 0);
  EXPECT_EQ(count, 10u);
  // Three real bytes, two zeroed ones, then the untouched marker. The explicit length is needed
  // because the text contains zero bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), std::string("abc\0\0x", 6));
}

// The module reads the same events through every kind of I/O object.
TEST(IoObjects, EveryObjectYieldsTheSameDocument) {
  const std::string doc = hostkit_test::SampleDocument();
  const owhost::Module& module = hostkit_test::TestModule();
  owtest::ScratchDir dir("hostkit_io");
  const std::string path = (dir.path() / "doc.ow").string();
  owtest::Spit(path, doc);

  RecordingSink reference;
  owhost::MemoryIo memory(doc.data(), doc.size());
  ASSERT_EQ(owhost::Convert(module, memory.io(), reference).status,
            owhost::ReadStatus::kComplete);

  // The trace text itself is of no interest here, only that tracing leaves the events alone.
  std::FILE* devnull = std::fopen("/dev/null", "w");
  // Each run builds its own I/O object, so it starts at position 0. The inner object is declared
  // before its wrapper and so outlives it.
  const std::function<owhost::ConvertReport(RecordingSink&)> runs[] = {
      [&](RecordingSink& sink) { return owhost::ConvertFile(module, path, sink); },
      [&](RecordingSink& sink) {
        owhost::MemoryIo inner(doc.data(), doc.size());
        InstrumentedIo trace(inner.io());
        trace.TraceTo(devnull);
        trace.KeepLog();
        return owhost::Convert(module, trace.io(), sink);
      },
      [&](RecordingSink& sink) {
        owhost::FileIo inner(path);
        InstrumentedIo counting(inner.io());
        auto report = owhost::Convert(module, counting.io(), sink);
        EXPECT_GT(counting.calls(IoCall::kRead), 0u);
        EXPECT_GT(counting.calls(IoCall::kTell64), 0u);  // 64-bit positioning chosen
        // With both 64-bit calls on offer, the module must not fall back on the 32-bit Tell.
        EXPECT_EQ(counting.calls(IoCall::kTell), 0u);
        return report;
      },
  };
  for (const auto& run : runs) {
    RecordingSink sink;
    const auto report = run(sink);
    EXPECT_EQ(report.status, owhost::ReadStatus::kComplete);
    EXPECT_EQ(sink.events, reference.events);
  }
  std::fclose(devnull);
}

// Countdown over every call kind: fail the k-th call, once and for good,
// until a run injects nothing. Every run must end, complete or early.
TEST(IoObjects, ModuleSurvivesEveryInjectedFailure) {
  const std::string doc = hostkit_test::SampleDocument();
  const owhost::Module& module = hostkit_test::TestModule();
  for (int kind = 0; kind < owhost::kIoCallKinds; ++kind) {
    for (auto persistence : {InstrumentedIo::Persistence::kTransient,
                             InstrumentedIo::Persistence::kPersistent}) {
      // The loop has no bound of its own: it ends once k is larger than the number of calls of
      // this kind. A kind the module never calls ends at k = 1.
      for (uint64_t k = 1;; ++k) {
        // A new memory object and wrapper for every k put the position and the call counter back
        // to their start.
        owhost::MemoryIo memory(doc.data(), doc.size());
        InstrumentedIo fault(memory.io());
        fault.FailAt(static_cast<IoCall>(kind), k, persistence);
        RecordingSink sink;
        const auto report = owhost::Convert(module, fault.io(), sink);
        // Nothing was injected, so this was an ordinary run and has to be complete.
        if (fault.injected() == 0) {
          EXPECT_EQ(report.status, owhost::ReadStatus::kComplete);
          break;
        }
        // No stop policy is set, so a stop would mean the failure was mistaken for one.
        EXPECT_NE(report.status, owhost::ReadStatus::kStopped);
        // Keeps a module that repeats a failing call from running this loop on and on; the message
        // names the kind of call.
        ASSERT_LT(k, 1000u) << owhost::IoCallName(static_cast<IoCall>(kind));
      }
    }
  }
}

}  // namespace
