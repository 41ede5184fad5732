// The reader's host calls, seen in the scripted I/O object's log: when it
// seeks, which positioning it uses, how failures and the end of the data
// read, repositioning inside and outside the buffer, and hostile counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/recording_routines.h"

namespace owtest {
namespace {

std::string Log(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

// The empty initial ruler, blocks 1 and 2 each ending at once, and the body
// from offset 1536.
std::vector<uint8_t> Document(const std::string& body) {
  std::vector<uint8_t> doc(1536, 0);
  doc[0] = 0x11;
  doc[512] = 0xDE;
  doc[1024] = 0xDE;
  doc.insert(doc.end(), body.begin(), body.end());
  return doc;
}

size_t Count(const Trace& trace, const std::string& line) {
  return static_cast<size_t>(std::count(trace.begin(), trace.end(), line));
}

struct OpenCase {
  const char* name;
  size_t file_size;
  std::function<void(ScriptedIo&)> setup;
  uint16_t result;
  std::string log;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenCalls : public testing::TestWithParam<OpenCase> {};

// VwStreamOpen reads the ruler through one fill, then moves to 512: inside
// the buffer without a host call, outside it through the 32-bit Seek.
TEST_P(OpenCalls, MakeExactlyTheseHostCalls) {
  const OpenCase& c = GetParam();
  std::vector<uint8_t> doc(c.file_size, 'x');
  if (!doc.empty()) doc[0] = 0x11;
  Session s(doc);
  if (c.setup) c.setup(s.io);
  EXPECT_EQ(s.Open(), c.result);
  EXPECT_EQ(ToString(s.io.log()), c.log);
  EXPECT_EQ(s.Tell(), 512u);
  EXPECT_TRUE(s.recorder.calls.empty());
}

const auto kAt100 = [](ScriptedIo& io) { io.set_position(100); };
auto Failing(IoCall failing, int32_t code) {
  return [=](ScriptedIo& io) { io.FailAt(failing, 1, Persistence::kPersistent, code); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenCalls,
    testing::Values(
        OpenCase{"StandsThere",
                 4096,
                 {},
                 0,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0"})},
        OpenCase{"StandsElsewhere", 4096, kAt100, 0,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Seek64 0 -> 0", "Read 2048 -> 0"})},
        OpenCase{"GetInfoSaysNo", 4096,
                 [](ScriptedIo& io) {
                   io.get_info_answer = 1;
                   io.set_position(100);
                 },
                 0, Log({"GetInfo -> 1", "Tell -> 0", "Seek 0 -> 0", "Read 2048 -> 0"})},
        OpenCase{"GetInfoSaysNoStandsThere", 4096,
                 [](ScriptedIo& io) { io.get_info_answer = 1; }, 0,
                 Log({"GetInfo -> 1", "Tell -> 0", "Read 2048 -> 0"})},
        OpenCase{"NoSeek64", 4096,
                 [](ScriptedIo& io) {
                   io.RemoveSeek64();
                   io.set_position(100);
                 },
                 0, Log({"GetInfo -> 0", "Tell -> 0", "Seek 0 -> 0", "Read 2048 -> 0"})},
        OpenCase{"NoTell64", 4096,
                 [](ScriptedIo& io) {
                   io.RemoveTell64();
                   io.set_position(100);
                 },
                 0, Log({"GetInfo -> 0", "Tell -> 0", "Seek 0 -> 0", "Read 2048 -> 0"})},
        OpenCase{"TellFailureNotExamined", 4096, Failing(IoCall::kTell64, 4), 0,
                 Log({"GetInfo -> 0", "Tell64 -> 4", "Read 2048 -> 0"})},
        OpenCase{"SeekFails", 4096,
                 [](ScriptedIo& io) {
                   io.set_position(100);
                   Failing(IoCall::kSeek64, 7)(io);
                 },
                 OW_ERR_END_OF_DATA,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Seek64 0 -> 7", "Seek 512 -> 0"})},
        OpenCase{"ReadFails", 4096, Failing(IoCall::kRead, 5), OW_ERR_END_OF_DATA,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 5", "Seek 512 -> 0"})},
        OpenCase{"EmptyFile",
                 0,
                 {},
                 OW_ERR_END_OF_DATA,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0", "Seek 512 -> 0"})},
        OpenCase{"ShortFile",
                 3,
                 {},
                 0,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0", "Seek 512 -> 0"})},
        OpenCase{"TextStartJustPastBuffer",
                 512,
                 {},
                 0,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0", "Seek 512 -> 0"})},
        OpenCase{"TextStartInBuffer",
                 513,
                 {},
                 0,
                 Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0"})}),
    [](const auto& p) { return std::string(p.param.name); });

// The scripted object's own functions, wrapped to see the arguments the
// module passes and to answer otherwise.
HostIo scripted;
std::vector<std::string> seen;

int32_t GetInfoSeen(HostIo* io, uint32_t query, void* info) {
  seen.push_back("GetInfo " + std::to_string(query) +
                 (info == nullptr ? " null" : " info"));
  return scripted.GetInfo(io, query, info);
}
int32_t SeekSeen(HostIo* io, uint16_t whence, uint32_t offset) {
  seen.push_back("Seek whence " + std::to_string(whence));
  return scripted.Seek(io, whence, offset);
}
int32_t Seek64Seen(HostIo* io, uint16_t whence, int64_t offset) {
  seen.push_back("Seek64 whence " + std::to_string(whence));
  return scripted.Seek64(io, whence, offset);
}
int32_t ReadFailingAfterCount(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count) {
  scripted.Read(io, buf, size, count);  // stores the count all the same
  return 5;
}

TEST(ReaderHostArguments, AskQuery24WithNullAndSeekFromTheStart) {
  Session s(Bytes("\x10\x10\x11"));
  scripted = *s.io.io();
  s.io.io()->GetInfo = &GetInfoSeen;
  s.io.io()->Seek = &SeekSeen;
  s.io.io()->Seek64 = &Seek64Seen;
  s.io.set_position(100);
  seen.clear();
  ASSERT_EQ(s.Open(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"GetInfo 24 null", "Seek64 whence 0",
                                            "Seek whence 0"}));
}

TEST(ReaderHostArguments, FailedReadIsEmptyWhateverCountItStored) {
  Session s(Document("text\xDE"));
  scripted = *s.io.io();
  s.io.io()->Read = &ReadFailingAfterCount;
  EXPECT_EQ(s.Open(), OW_ERR_END_OF_DATA);
  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(s.recorder.calls.back(), "AbortRead 9");
  EXPECT_EQ(std::count_if(
                s.recorder.calls.begin(), s.recorder.calls.end(),
                [](const std::string& line) { return line.rfind("EmitChar ", 0) == 0; }),
            0);
  EXPECT_EQ(s.Tell(), 512u);
}

// A seek that fails at the fill at 2048 ends the data there; the offset is
// the one the fill tried to reach, every later read asks the host again, and
// once the seek succeeds decoding goes on.
TEST(ReaderFill, FailedSeekEndsTheDataWithoutStickyState) {
  Session s(Document(std::string(600, 'a') + "\xDE"));
  s.io.FailAt(IoCall::kSeek64, 1, Persistence::kPersistent, 6);
  s.recorder.after_call = [&](const std::string& line) {
    if (line == "EmitChar 97 'a'") s.io.set_position(0);  // the host moved its object
  };
  ASSERT_EQ(s.Open(), 0);
  s.io.ClearLog();
  const std::string refused = Log({"GetInfo -> 0", "Tell64 -> 0", "Seek64 2048 -> 6"});

  ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
  EXPECT_EQ(ToString(s.io.log()), refused);
  EXPECT_EQ(Count(s.recorder.calls, "EmitChar 97 'a'"), 512u);
  EXPECT_EQ(s.recorder.calls.back(), "AbortRead 9");
  EXPECT_EQ(s.Tell(), 2048u);

  for (int again = 0; again < 2; ++again) {
    s.io.ClearLog();
    s.recorder.calls.clear();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(ToString(s.io.log()), refused);
    EXPECT_EQ(s.recorder.calls.back(), "AbortRead 9");
    EXPECT_EQ(s.Tell(), 2048u);
  }

  s.io.FailAt(IoCall::kSeek64, 0);
  s.io.ClearLog();
  s.recorder.calls.clear();
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  EXPECT_EQ(ToString(s.io.log()),
            Log({"GetInfo -> 0", "Tell64 -> 0", "Seek64 2048 -> 0", "Read 2048 -> 0"}));
  EXPECT_EQ(Count(s.recorder.calls, "EmitChar 97 'a'"), 88u);
  EXPECT_EQ(s.recorder.calls.back(), "EmitBreak 2 0");
}

struct EndCase {
  const char* name;
  std::vector<uint8_t> doc;
  std::function<void(ScriptedIo&)> setup;
  std::string first_log;  // the read after VwStreamOpen
  std::string later_log;  // each read after that
  uint32_t end_offset;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndOfData : public testing::TestWithParam<EndCase> {};

// The end of the data is no state: each read there fills, and so asks the
// host, again.
TEST_P(EndOfData, AsksTheHostAtEveryRead) {
  const EndCase& c = GetParam();
  Session s(c.doc);
  if (c.setup) c.setup(s.io);
  s.Open();
  for (const std::string* log : {&c.first_log, &c.later_log, &c.later_log}) {
    s.io.ClearLog();
    s.recorder.calls.clear();
    ASSERT_EQ(s.Read(), ReadOutcome::kAborted);
    EXPECT_EQ(ToString(s.io.log()), *log);
    EXPECT_EQ(s.recorder.calls.back(), "AbortRead 9");
    EXPECT_EQ(s.Tell(), c.end_offset);
  }
}

const std::string kFillAtEnd = Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0"});

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfData,
    testing::Values(
        EndCase{"EmptyFile", {}, {}, kFillAtEnd, kFillAtEnd, 512},
        EndCase{"ExactlyOneBuffer",
                Document(std::string(512, 'x')),
                {},
                kFillAtEnd,
                kFillAtEnd,
                2048},
        // The move to 512 failed: the fill finds the object elsewhere and
        // seeks itself.
        EndCase{"RepositionSeekFailed", Bytes("\x10\x10\x11"), Failing(IoCall::kSeek, 8),
                Log({"GetInfo -> 0", "Tell64 -> 0", "Seek64 512 -> 0", "Read 2048 -> 0"}),
                kFillAtEnd, 512}),
    [](const auto& p) { return std::string(p.param.name); });

// A byte stepped back over right after the fill that brought it is read
// again from the buffer.
TEST(ReaderFill, StepBackOverAFreshFillCostsNoHostCall) {
  std::string body(511, 'b');
  body +=
      std::string("\x00", 1) + "A\xDE";  // the run ends at 2048, the first byte of a fill
  Session s(Document(body));
  ASSERT_EQ(s.Open(), 0);
  s.io.ClearLog();
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  EXPECT_EQ(ToString(s.io.log()), kFillAtEnd);
  const Trace tail(s.recorder.calls.end() - 3, s.recorder.calls.end());
  EXPECT_EQ(tail, (Trace{"EmitChar 98 'b'", "EmitChar 65 'A'", "EmitBreak 2 0"}));
}

// VwStreamSeek moves to RulerOffset and then to ResumeOffset: inside the
// buffer without a host call, outside through the 32-bit Seek.
TEST(ReaderReposition, SeekEntryMovesInsideAndOutsideTheBuffer) {
  Session s(Document(std::string(600, 'y') + "\x11" + std::string(10, 'z') + "\xDE"));
  ASSERT_EQ(s.Open(), 0);
  s.io.ClearLog();
  EXPECT_EQ(Module().StreamSeek(s.stream, s.proc), 0);
  EXPECT_TRUE(s.io.log().empty()) << ToString(s.io.log());
  EXPECT_EQ(s.Tell(), 0u);  // ResumeOffset as the open found the reader

  s.recorder.break_answer = [](uint32_t kind) { return kind == 1 ? 1 : 0; };
  s.Open();
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);  // stops at the paragraph end at 2136
  ASSERT_EQ(s.Tell(), 2137u);
  SaveData save = s.GetData();
  save.ResumeOffset = 1536;
  s.SetData(save);
  s.io.ClearLog();
  EXPECT_EQ(Module().StreamSeek(s.stream, s.proc), 0);
  EXPECT_EQ(ToString(s.io.log()),
            Log({"Seek 0 -> 0", "GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0"}));
  EXPECT_EQ(s.Tell(), 1536u);
  s.recorder.calls.clear();
  ASSERT_EQ(s.Read(), ReadOutcome::kReturned);
  EXPECT_EQ(Count(s.recorder.calls, "EmitChar 121 'y'"), 600u);
}

// A Read that claims more bytes than it was asked for is held to the size:
// decoding sees exactly what an honest host gives, and fills go on from the
// right offsets.
TEST(ReaderFill, CountAboveTheSizeIsClamped) {
  std::string body;
  for (int i = 0; body.size() < 3400; ++i) body += static_cast<char>('a' + i % 26);
  body += "\x11\xDE";
  auto run = [&](std::function<uint32_t(uint32_t, uint32_t)> count) {
    Session s(Document(body));
    s.io.read_count = std::move(count);
    s.Open();
    EXPECT_EQ(s.ReadToEnd(), ReadOutcome::kReturned);
    return std::make_pair(s.recorder.calls, ToString(s.io.log()));
  };
  const auto honest = run({});
  EXPECT_EQ(honest.second, Log({"GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0",
                                "GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0",
                                "GetInfo -> 0", "Tell64 -> 0", "Read 2048 -> 0"}));
  for (uint32_t extra : {1u, 2048u, 0xFFFFFFFFu}) {
    const auto hostile = run([extra](uint32_t size, uint32_t real) {
      return real == size ? static_cast<uint32_t>(size + std::min(extra, ~size)) : real;
    });
    EXPECT_EQ(hostile, honest) << "claimed " << extra << " more";
  }
}

}  // namespace
}  // namespace owtest
