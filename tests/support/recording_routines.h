// Output routines that record every call as a line of text, and a session
// that drives one document through the loaded module.
//
// Lines in the trace's text form (owevents/trace.h), one per call:
// "EmitChar 65 'A'", "EmitSpecialChar 1", "EmitCharHeight 24",
// "EmitTabStop 1 0 1152" (kind, the 8 middle bytes as a number, twips),
// "EmitBreak 1 0" (recorded before it is answered), "EmitSectionKind 0 0 0",
// "AbortRead 9", "EmitFont 1", "EmitLineSpacing 3 240 0 0",
// "BeginRegion 2685009920 701 0", "EndRegion 2685009920 4294967295",
// "EmitProperty 8 2 1 0".
// A call whose user values differ from the session's gets " [user values]"
// appended, so every expected trace also checks them.
#ifndef TESTS_SUPPORT_RECORDING_ROUTINES_H
#define TESTS_SUPPORT_RECORDING_ROUTINES_H

#include <setjmp.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "owfilter/owfilter.h"
#include "tests/support/loaded_module.h"
#include "tests/support/scripted_io.h"

namespace owtest {

using Trace = std::vector<std::string>;

class Recorder {
 public:
  // Installs a recording routine for every routine id the module calls and
  // sets the user values to (this, user2).
  void Install(FilterProc* proc, uintptr_t user2 = 0x5EC0DD);

  Trace calls;
  // Answer of EmitBreak; default: 0 (go on).
  std::function<uint16_t(uint32_t kind)> break_answer;
  // Runs after each call is recorded (e.g. to look at SaveData from inside).
  std::function<void(const std::string& line)> after_call;
  // Where AbortRead leaves to; null: AbortRead returns (a hostile host).
  jmp_buf* abort_target = nullptr;

  void Record(std::string line, uintptr_t user1, uintptr_t user2);

 private:
  uintptr_t user2_ = 0;
};

enum class ReadOutcome { kReturned, kAborted };

// One document in the module: a scripted I/O object, an instance, a reader
// and a recorder, set up as a host does (VwAllocProc, VwLocalUp, routines).
class Session {
 public:
  explicit Session(std::vector<uint8_t> bytes);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  uint16_t Open(void* file_info = nullptr);
  // One VwStreamRead call; *result receives its return value when it returns.
  ReadOutcome Read(uint16_t* result = nullptr);
  // VwStreamRead until the end of the document (EmitBreak 2) or the abort.
  ReadOutcome ReadToEnd();
  uint32_t Tell();
  SaveData GetData();
  void SetData(const SaveData& save);

  ScriptedIo io;
  Recorder recorder;
  FilterProc* proc = nullptr;
  BufferedStream* stream = nullptr;
};

// Bytes from a string literal that may contain NULs: Bytes("A\0B", 3).
std::vector<uint8_t> Bytes(const char* text, size_t size);
std::vector<uint8_t> Bytes(const std::string& text);

}  // namespace owtest

#endif
