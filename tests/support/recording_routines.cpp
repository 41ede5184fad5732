/*
 * Drives the loaded module and turns each output call into a line of text. A Session allocates the
 * instance, connects the I/O object and installs its recorder; a read then makes the module call
 * RecordCall, which finds the recorder through the first user value and appends the line.
 * AbortRead leaves by longjmp to ReadGuarded, which reports kAborted.
 */
#include "tests/support/recording_routines.h"

#include "owevents/raw_routines.h"
#include "owevents/trace.h"

namespace owtest {
namespace {

Recorder* Of(uintptr_t user1) { return reinterpret_cast<Recorder*>(user1); }

// Every routine records its call; EmitBreak answers as the recorder says and
// AbortRead leaves to its target.
struct RecordCall {
  static uint16_t Receive(const owevents::Event& event, uintptr_t user1,
                          uintptr_t user2) {
    Recorder* r = Of(user1);
    r->Record(owevents::FormatEvent(event), user1, user2);
    if (event.id == OW_EMIT_BREAK && r->break_answer)
      return r->break_answer(event.args[0]);
    // The line's string is already destroyed here, so the jump skips no destructor in this
    // function.
    if (event.id == OW_ABORT_READ && r->abort_target != nullptr)
      longjmp(*r->abort_target, 1);
    return OW_BREAK_GO_ON;
  }
};

// setjmp lives here, in a frame with no objects to destroy; the module's
// frames between it and AbortRead hold none either.
ReadOutcome ReadGuarded(BufferedStream* stream, FilterProc* proc, Recorder* recorder,
                        uint16_t* result) {
  jmp_buf target;
  // Saved so that a read started from inside another one gives the outer target back. It is not
  // changed after setjmp, so its value still holds after the jump.
  jmp_buf* const previous = recorder->abort_target;
  recorder->abort_target = &target;
  if (setjmp(target) != 0) {
    recorder->abort_target = previous;
    return ReadOutcome::kAborted;
  }
  const uint16_t value = Module().StreamRead(stream, proc);
  recorder->abort_target = previous;
  if (result != nullptr) *result = value;
  return ReadOutcome::kReturned;
}

}  // namespace

void Recorder::Install(FilterProc* proc, uintptr_t user2) {
  user2_ = user2;
  // The recorder's own address becomes the first user value, so the recorder must stay where it is
  // while the module can call it.
  Module().SetUser(reinterpret_cast<uintptr_t>(this), user2, proc);
  owevents::ForEachRawRoutine<RecordCall>(
      [proc](uint32_t id, owevents::GenericRoutine routine) {
        Module().SetSoRtn(static_cast<int16_t>(id), routine, proc);
      });
}

void Recorder::Record(std::string line, uintptr_t user1, uintptr_t user2) {
  if (user1 != reinterpret_cast<uintptr_t>(this) || user2 != user2_) {
    line += " [user values]";
  }
  calls.push_back(line);
  // The line is already in calls when the hook runs. The hook gets a reference into that vector,
  // which adding or clearing calls makes invalid.
  if (after_call) after_call(calls.back());
}

Session::Session(std::vector<uint8_t> bytes) : io(std::move(bytes)) {
  // The instance comes first because the two steps after it take it.
  proc = Module().AllocProc();
  Module().LocalUp(io.io(), &stream, proc);
  recorder.Install(proc);
}

Session::~Session() {
  HostIo* returned = nullptr;
  // Runs while the I/O object and the recorder still exist, since members are destroyed after this
  // body. The object handed back is the session's own, so it is not freed here.
  Module().LocalDown(stream, &returned);
  Module().FreeProc(proc);
}

uint16_t Session::Open(void* file_info) {
  return Module().StreamOpen(stream, 0, 0, file_info, proc);
}

ReadOutcome Session::Read(uint16_t* result) {
  return ReadGuarded(stream, proc, &recorder, result);
}

ReadOutcome Session::ReadToEnd() {
  for (;;) {
    if (Read() == ReadOutcome::kAborted) return ReadOutcome::kAborted;
    // A read may return at an earlier break, so only this exact line as the last call ends the
    // loop.
    if (!recorder.calls.empty() && recorder.calls.back() == "EmitBreak 2 0") {
      return ReadOutcome::kReturned;
    }
  }
}

uint32_t Session::Tell() {
  uint32_t offset = 0;
  Module().StreamTell(stream, &offset);
  return offset;
}

SaveData Session::GetData() {
  SaveData save;
  Module().GetData(&save, proc);
  return save;
}

void Session::SetData(const SaveData& save) { Module().SetData(&save, proc); }

// The size is passed in, so NULs inside the text are kept.
std::vector<uint8_t> Bytes(const char* text, size_t size) {
  return std::vector<uint8_t>(text, text + size);
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace owtest
