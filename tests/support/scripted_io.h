// A HostIo over bytes in memory that logs every call the module makes and
// can be told to fail any of them.
#ifndef TESTS_SUPPORT_SCRIPTED_IO_H
#define TESTS_SUPPORT_SCRIPTED_IO_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "owfilter/host_io.h"

namespace owtest {

enum class IoCall { kRead, kSeek, kTell, kGetInfo, kSeek64, kTell64 };

struct IoLogEntry {
  IoCall call;
  int64_t argument;  // Read: size; Seek/Seek64: offset; others: 0
  int32_t result;
  bool operator==(const IoLogEntry &) const = default;
};

// "Read 2048 -> 0", "Seek 512 -> 0", "Tell -> 0", ...
std::string ToString(const IoLogEntry &entry);
std::string ToString(const std::vector<IoLogEntry> &log);

class ScriptedIo {
 public:
  explicit ScriptedIo(std::vector<uint8_t> data = {});

  HostIo *io() { return &object_.io; }
  void set_position(int64_t position) { position_ = position; }

  // 0: 64-bit positioning offered (default); anything else: refused.
  int32_t get_info_answer = 0;
  // Leave out the 64-bit slots altogether.
  void RemoveSeek64() { object_.io.Seek64 = nullptr; }
  void RemoveTell64() { object_.io.Tell64 = nullptr; }

  // Decides a call's result before it runs: return a non-zero code to make
  // the call fail (it then does nothing). Called with the call's 0-based index
  // among all calls and its kind.
  std::function<int32_t(size_t index, IoCall call)> fail;
  // Overrides the count a successful Read stores (a hostile host's count).
  std::function<uint32_t(uint32_t size, uint32_t real_count)> read_count;

  const std::vector<IoLogEntry> &log() const { return log_; }
  void ClearLog() { log_.clear(); }
  size_t CountOf(IoCall call) const;

 private:
  struct Object {
    HostIo io;
    ScriptedIo *owner;
  };
  static ScriptedIo *Owner(HostIo *io) { return reinterpret_cast<Object *>(io)->owner; }
  int32_t Decide(IoCall call);
  void Log(IoCall call, int64_t argument, int32_t result);

  static int32_t Read(HostIo *io, uint8_t *buf, uint32_t size, uint32_t *count);
  static int32_t Seek(HostIo *io, uint16_t whence, uint32_t offset);
  static int32_t Tell(HostIo *io, uint32_t *pos);
  static int32_t GetInfo(HostIo *io, uint32_t query, void *info);
  static int32_t Seek64(HostIo *io, uint16_t whence, int64_t offset);
  static int32_t Tell64(HostIo *io, int64_t *pos);

  Object object_;
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
  std::vector<IoLogEntry> log_;
};

}  // namespace owtest

#endif
