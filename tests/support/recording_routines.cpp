#include "tests/support/recording_routines.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace owtest {
namespace {

Recorder *Of(uintptr_t user1) { return reinterpret_cast<Recorder *>(user1); }

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

std::string Numbers(std::initializer_list<uint32_t> values) {
  std::string text;
  for (uint32_t v : values) text += " " + std::to_string(v);
  return text;
}

void Char(uint32_t v, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("EmitChar" + Numbers({v}), u1, u2);
}
void Special(uint32_t v, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("EmitSpecialChar" + Numbers({v}), u1, u2);
}
void Height(uint32_t v, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("EmitCharHeight" + Numbers({v}), u1, u2);
}
void TabStop(const void *record, uintptr_t u1, uintptr_t u2) {
  TabStopRecord r;
  std::memcpy(&r, record, sizeof r);
  uint64_t middle;
  std::memcpy(&middle, r.Zero, sizeof middle);
  Of(u1)->Record("EmitTabStop " + std::to_string(r.Kind) + " " + std::to_string(middle) +
                     " " + std::to_string(r.PositionTwips),
                 u1, u2);
}
uint16_t Break(uint32_t kind, uint32_t zero, uintptr_t u1, uintptr_t u2) {
  Recorder *r = Of(u1);
  r->Record("EmitBreak" + Numbers({kind, zero}), u1, u2);
  return r->break_answer ? r->break_answer(kind) : 0;
}
void Section(uint32_t a, uint32_t b, uint32_t c, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("EmitSectionKind" + Numbers({a, b, c}), u1, u2);
}
void Abort(uint32_t error, uintptr_t u1, uintptr_t u2) {
  Recorder *r = Of(u1);
  r->Record("AbortRead" + Numbers({error}), u1, u2);
  if (r->abort_target != nullptr) longjmp(*r->abort_target, 1);
}
void Font(uint32_t v, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("EmitFont" + Numbers({v}), u1, u2);
}
void LineSpacing(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uintptr_t u1,
                 uintptr_t u2) {
  Of(u1)->Record("EmitLineSpacing" + Numbers({a, b, c, d}), u1, u2);
}
void Begin(uint32_t kind, uint32_t offset, uint32_t zero, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("BeginRegion " + Hex(kind) + Numbers({offset, zero}), u1, u2);
}
void End(uint32_t kind, uint32_t end, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("EndRegion " + Hex(kind) + " " + Hex(end), u1, u2);
}
void Property(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uintptr_t u1, uintptr_t u2) {
  Of(u1)->Record("EmitProperty" + Numbers({a, b, c, d}), u1, u2);
}

template <typename Fn>
void Set(FilterProc *proc, int id, Fn fn) {
  Module().SetSoRtn(static_cast<int16_t>(id), reinterpret_cast<void (*)(void)>(fn), proc);
}

// setjmp lives here, in a frame with no objects to destroy; the module's
// frames between it and AbortRead hold none either.
ReadOutcome ReadGuarded(BufferedStream *stream, FilterProc *proc, Recorder *recorder,
                        uint16_t *result) {
  jmp_buf target;
  jmp_buf *const previous = recorder->abort_target;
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

void Recorder::Install(FilterProc *proc, uintptr_t user2) {
  user2_ = user2;
  Module().SetUser(reinterpret_cast<uintptr_t>(this), user2, proc);
  Set(proc, OW_EMIT_CHAR, &Char);
  Set(proc, OW_EMIT_SPECIAL_CHAR, &Special);
  Set(proc, OW_EMIT_CHAR_HEIGHT, &Height);
  Set(proc, OW_EMIT_TAB_STOP, &TabStop);
  Set(proc, OW_EMIT_BREAK, &Break);
  Set(proc, OW_EMIT_SECTION_KIND, &Section);
  Set(proc, OW_ABORT_READ, &Abort);
  Set(proc, OW_EMIT_FONT, &Font);
  Set(proc, OW_EMIT_LINE_SPACING, &LineSpacing);
  Set(proc, OW_BEGIN_REGION, &Begin);
  Set(proc, OW_END_REGION, &End);
  Set(proc, OW_EMIT_PROPERTY, &Property);
}

void Recorder::Record(std::string line, uintptr_t user1, uintptr_t user2) {
  if (user1 != reinterpret_cast<uintptr_t>(this) || user2 != user2_) {
    line += " [user values]";
  }
  calls.push_back(line);
  if (after_call) after_call(calls.back());
}

Session::Session(std::vector<uint8_t> bytes) : io(std::move(bytes)) {
  proc = Module().AllocProc();
  Module().LocalUp(io.io(), &stream, proc);
  recorder.Install(proc);
}

Session::~Session() {
  HostIo *returned = nullptr;
  Module().LocalDown(stream, &returned);
  Module().FreeProc(proc);
}

uint16_t Session::Open(void *file_info) {
  return Module().StreamOpen(stream, 0, 0, file_info, proc);
}

ReadOutcome Session::Read(uint16_t *result) {
  return ReadGuarded(stream, proc, &recorder, result);
}

ReadOutcome Session::ReadToEnd() {
  for (;;) {
    if (Read() == ReadOutcome::kAborted) return ReadOutcome::kAborted;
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

void Session::SetData(const SaveData &save) { Module().SetData(&save, proc); }

std::vector<uint8_t> Bytes(const char *text, size_t size) {
  return std::vector<uint8_t>(text, text + size);
}

std::vector<uint8_t> Bytes(const std::string &text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace owtest
