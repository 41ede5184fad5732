// Fuzzes the filter module through its exports, loaded with dlopen as a host
// loads it. The input scripts the host (fuzz/host_script.h) and carries the
// document. Besides the sanitizers' findings, a broken host-visible promise
// ends the run with a message: a character that is not the document's byte
// just before VwStreamTell's offset (or 0xFFFF after a cut literal), a tab
// stop record that is not one, a return that no break asked for, reading on
// after an AbortRead that returned, more calls or host calls than linear in
// the document's size, or output that changes with the read-buffer size or
// the host's positioning.
#include <setjmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz/host_script.h"
#include "owevents/raw_routines.h"
#include "owfilter/owfilter.h"
#include "tests/support/loaded_module.h"
#include "tests/support/scripted_io.h"

namespace owfuzz {
namespace {

using owtest::Module;
using owtest::Persistence;

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "module broke a promise: %s\n", promise);
  std::abort();
}

// What one run of the script made the module report: the line breaks so far
// (the script answers them in order) and a digest of every routine call.
struct RunLog {
  uint32_t line_breaks = 0;
  uint64_t digest = 0xCBF29CE484222325u;

  void Note(const owevents::Event& call) {
    digest = (digest ^ call.id) * 0x100000001B3u;
    for (uint32_t word : call.args) digest = (digest ^ word) * 0x100000001B3u;
  }
};

// What the host routines saw; one per instance.
struct HostState {
  const HostScript* script = nullptr;
  RunLog* log = nullptr;
  uint16_t last_answer = 0;
  bool ended = false;               // EmitBreak kind 2
  bool aborted = false;             // AbortRead called
  size_t calls = 0;                 // routine calls
  jmp_buf* abort_target = nullptr;  // null: AbortRead returns
  const owtest::ScriptedIo* io = nullptr;
  std::span<const uint8_t> document;
  BufferedStream* stream = nullptr;
  size_t io_calls_at_abort = 0;
  size_t calls_at_abort = 0;
};

// A character comes from the document, and VwStreamTell stands just past it.
void CheckChar(const HostState& h, uint32_t value) {
  if (value == 0xFFFF) return;  // a literal cut off by the end of the data
  if (value > 0xFF) Broken("EmitChar value out of range");
  uint32_t offset = 0;
  Module().StreamTell(h.stream, &offset);
  // Past the end only the zeros of an over-reporting Read, through a literal.
  const uint8_t byte = offset == 0                   ? 0xFF
                       : offset <= h.document.size() ? h.document[offset - 1]
                       : h.script->Has(kOverCount)   ? 0
                                                     : 0xFF;
  if (offset == 0 || byte != value) {
    Broken("EmitChar of a byte that is not the one before VwStreamTell's offset");
  }
}

void CheckTabStop(const owevents::Event& call) {
  const TabStopRecord r = owevents::TabStopOf(call);
  if (r.Kind != 1 || owevents::TabStopMiddle(call) != 0 ||
      r.PositionTwips % OW_TWIPS_PER_COLUMN != 0 ||
      r.PositionTwips > 255 * OW_TWIPS_PER_COLUMN) {
    Broken("malformed TabStopRecord");
  }
}

uint16_t Answer(HostState& h, uint32_t kind) {
  if (kind == OW_BREAK_END_OF_DOCUMENT) {
    h.ended = true;
    h.last_answer = 0;
    return 0;
  }
  h.last_answer = h.script->BreakAnswer(h.log->line_breaks++);
  return h.last_answer;
}

void Abort(HostState& h, uint32_t error) {
  if (error != OW_ERR_END_OF_DATA) Broken("AbortRead with an unknown code");
  h.aborted = true;
  h.io_calls_at_abort = h.io->calls();
  h.calls_at_abort = h.calls;
  if (h.abort_target != nullptr) longjmp(*h.abort_target, 1);
}

// Every routine of the list: notes the call and checks what a host can check.
struct Observe {
  static uint16_t Receive(const owevents::Event& call, uintptr_t user, uintptr_t) {
    HostState& h = *reinterpret_cast<HostState*>(user);
    ++h.calls;
    h.log->Note(call);
    switch (call.id) {
      case OW_EMIT_CHAR:
        CheckChar(h, call.args[0]);
        break;
      case OW_EMIT_TAB_STOP:
        CheckTabStop(call);
        break;
      case OW_EMIT_BREAK:
        return Answer(h, call.args[0]);
      case OW_ABORT_READ:
        Abort(h, call.args[0]);
        break;
    }
    return 0;
  }
};

enum class Outcome { kStopped, kEnded };

// One document in one instance, set up as a host does.
class Instance {
 public:
  Instance(std::span<const uint8_t> document, const HostScript& script, RunLog* log)
      : io_(std::vector<uint8_t>(document.begin(), document.end())), script_(script) {
    if (script.Has(kRefuse64Bit)) io_.get_info_answer = 1;
    if (script.Has(kNoSeek64)) io_.RemoveSeek64();
    if (script.Has(kNoTell64)) io_.RemoveTell64();
    io_.FailAnyAt(script.fail_call, script.Has(kPersistentFault)
                                        ? Persistence::kPersistent
                                        : Persistence::kTransient);
    // A Read that delivers bytes and then reports more than it was asked for.
    if (script.Has(kOverCount)) {
      io_.read_count = [over = script.over_count](uint32_t size, uint32_t real) {
        return real > 0 ? size + 1 + over : real;
      };
    }
    host_.script = &script;
    host_.log = log;
    host_.io = &io_;
    proc_ = Module().AllocProc();
    Module().LocalUp(io_.io(), &stream_, proc_);
    if (proc_ == nullptr || stream_ == nullptr)
      Broken("creation failed with memory to spare");
    host_.document = document;
    host_.stream = stream_;
    Module().SetUser(reinterpret_cast<uintptr_t>(&host_), 0, proc_);
    owevents::ForEachRawRoutine<Observe>([this](uint32_t id, owevents::GenericRoutine r) {
      Module().SetSoRtn(static_cast<int16_t>(id), r, proc_);
    });
    Module().StreamSection(stream_, proc_);
  }

  ~Instance() {
    HostIo* returned = nullptr;
    Module().LocalDown(stream_, &returned);
    if (returned != io_.io()) Broken("VwLocalDown handed back another I/O object");
    Module().FreeProc(proc_);
  }

  void Open() {
    unsigned char info[64];
    Module().StreamOpen(stream_, 0, 0, script_.Has(kFileInfo) ? info : nullptr, proc_);
  }

  SaveData Save() {
    SaveData record;
    Module().GetData(&record, proc_);
    if (!script_.Has(kKeepResume)) Module().StreamTell(stream_, &record.ResumeOffset);
    return record;
  }

  void Restore(SaveData record) {
    if (script_.Has(kMutateRecord)) {
      auto* bytes = reinterpret_cast<uint8_t*>(&record);
      for (size_t i = 0; i < sizeof record; ++i) bytes[i] ^= script_.record_mask[i];
    }
    Module().SetData(&record, proc_);
    Module().StreamSeek(stream_, proc_);
  }

  // Host calls the module made: routine calls and I/O calls.
  size_t work() const { return host_.calls + io_.calls(); }

  Outcome ReadOnce() {
    host_.ended = false;
    host_.aborted = false;
    uint16_t result = 0;
    if (!ReadCatchingAbort(&result)) return Outcome::kEnded;  // left through AbortRead
    if (result == OW_ERR_END_OF_DATA) {
      if (!host_.aborted || !script_.Has(kAbortReturns))
        Broken("result 9 without AbortRead");
      if (io_.calls() != host_.io_calls_at_abort || host_.calls != host_.calls_at_abort) {
        Broken("went on after an AbortRead that returned");
      }
      return Outcome::kEnded;
    }
    if (result != 0) Broken("VwStreamRead result neither 0 nor 9");
    if (host_.aborted) Broken("returned 0 after AbortRead");
    if (host_.ended) return Outcome::kEnded;
    SaveData now;
    Module().GetData(&now, proc_);
    if (host_.last_answer != 1 || now.RegionOpen != 0)
      Broken("stopped without a stop answer");
    return Outcome::kStopped;
  }

 private:
  // AbortRead leaves here; this frame holds nothing that needs cleanup.
  bool ReadCatchingAbort(uint16_t* result) {
    jmp_buf target;
    host_.abort_target = script_.Has(kAbortReturns) ? nullptr : &target;
    if (setjmp(target) != 0) {
      host_.abort_target = nullptr;
      return false;
    }
    *result = Module().StreamRead(stream_, proc_);
    host_.abort_target = nullptr;
    return true;
  }

  owtest::ScriptedIo io_;
  const HostScript& script_;
  HostState host_;
  FilterProc* proc_ = nullptr;
  BufferedStream* stream_ = nullptr;
};

// Drives one document as the script says and returns what it reported.
RunLog RunScript(std::span<const uint8_t> document, const HostScript& script) {
  owtest::SetReadBufferOption(script.buffer_option_set ? std::optional(script.buffer_kb)
                                                       : std::nullopt);
  RunLog log;
  // Every call that returns consumed a line or paragraph end, and the one
  // restore may go back over the document once.
  const size_t call_limit = 2 * (document.size() + 2);
  size_t calls = 0;
  uint32_t stops = 0;
  bool saved = false;
  SaveData record{};

  Instance first(document, script, &log);
  first.Open();
  Instance* current = &first;
  std::optional<Instance> fresh;
  for (bool restored = false;;) {
    if (++calls > call_limit)
      Broken("more VwStreamRead calls than the document has bytes");
    const Outcome outcome = current->ReadOnce();
    if (outcome == Outcome::kStopped) ++stops;
    if (outcome == Outcome::kStopped && !saved && stops == script.save_at_stop) {
      record = current->Save();
      saved = true;
    }
    const bool restore_now = saved && !restored &&
                             (outcome == Outcome::kEnded ||
                              stops == script.save_at_stop + script.restore_after);
    if (restore_now) {
      restored = true;
      if (script.Has(kFreshInstance)) {
        fresh.emplace(document, script, &log);
        fresh->Open();
        current = &*fresh;
      }
      current->Restore(record);
      continue;
    }
    if (outcome == Outcome::kEnded) break;
  }
  // Work linear in the document: per byte at most one tab stop of a ruler
  // and, per call, the announcements with a full tab list; a few I/O calls
  // per fill. A decoder that goes quadratic shows here long before -timeout.
  const size_t work = first.work() + (fresh ? fresh->work() : 0);
  if (work > 300 * (document.size() + 16) * 2)
    Broken("work beyond linear in the document");
  return log;
}

}  // namespace
}  // namespace owfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  owtest::Module();  // load before the first input, so its coverage counts
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace owfuzz;
  std::span<const uint8_t> document;
  const HostScript script = ParseScript({data, size}, &document);
  const RunLog log = RunScript(document, script);
  // Where the host delivers the document faithfully, the read-buffer size
  // and the way the host positions (64 or 32 bits) must not change a thing.
  if (script.fail_call == 0 && !script.Has(kOverCount) &&
      (script.buffer_option_set ||
       (script.io_flags & (kRefuse64Bit | kNoSeek64 | kNoTell64)))) {
    HostScript plain = script;
    plain.buffer_option_set = false;
    plain.io_flags &= static_cast<uint8_t>(~(kRefuse64Bit | kNoSeek64 | kNoTell64));
    if (RunScript(document, plain).digest != log.digest) {
      Broken("the output depends on the read buffer or the host's positioning");
    }
  }
  return 0;
}
