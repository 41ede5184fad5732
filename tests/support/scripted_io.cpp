/*
 * Puts the logging wrapper over bytes in memory; set_position seeks on the memory object
 * underneath, past the wrapper, and CountOf scans the log kept since construction.
 */
#include "tests/support/scripted_io.h"

#include <algorithm>

namespace owtest {

ScriptedIo::ScriptedIo(std::vector<uint8_t> bytes)
    : Bytes(std::move(bytes)), InstrumentedIo(memory_.io()) {
  KeepLog();
}

void ScriptedIo::set_position(int64_t position) {
  memory_.io()->Seek64(memory_.io(), OW_SEEK_FROM_START, position);
}

size_t ScriptedIo::CountOf(IoCall call) const {
  return static_cast<size_t>(
      std::count_if(log().begin(), log().end(),
                    [call](const IoLogEntry& e) { return e.call == call; }));
}

}  // namespace owtest
