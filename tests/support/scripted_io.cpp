#include "tests/support/scripted_io.h"

#include <algorithm>
#include <cstring>

namespace owtest {

std::string ToString(const IoLogEntry &entry) {
  static const char *const names[] = {"Read", "Seek", "Tell", "GetInfo", "Seek64", "Tell64"};
  std::string text = names[static_cast<int>(entry.call)];
  if (entry.call == IoCall::kRead || entry.call == IoCall::kSeek ||
      entry.call == IoCall::kSeek64) {
    text += " " + std::to_string(entry.argument);
  }
  return text + " -> " + std::to_string(entry.result);
}

std::string ToString(const std::vector<IoLogEntry> &log) {
  std::string text;
  for (const IoLogEntry &entry : log) text += ToString(entry) + "\n";
  return text;
}

ScriptedIo::ScriptedIo(std::vector<uint8_t> data) : data_(std::move(data)) {
  object_.io = HostIo{nullptr, &Read,    nullptr, &Seek,  &Tell,
                      &GetInfo, nullptr, &Seek64, &Tell64};
  object_.owner = this;
}

size_t ScriptedIo::CountOf(IoCall call) const {
  return static_cast<size_t>(std::count_if(
      log_.begin(), log_.end(), [call](const IoLogEntry &e) { return e.call == call; }));
}

int32_t ScriptedIo::Decide(IoCall call) { return fail ? fail(log_.size(), call) : 0; }

void ScriptedIo::Log(IoCall call, int64_t argument, int32_t result) {
  log_.push_back({call, argument, result});
}

int32_t ScriptedIo::Read(HostIo *io, uint8_t *buf, uint32_t size, uint32_t *count) {
  ScriptedIo *self = Owner(io);
  const int32_t result = self->Decide(IoCall::kRead);
  if (result == 0) {
    const int64_t available =
        std::max<int64_t>(0, static_cast<int64_t>(self->data_.size()) - self->position_);
    const auto real = static_cast<uint32_t>(std::min<int64_t>(size, available));
    if (real > 0) std::memcpy(buf, self->data_.data() + self->position_, real);
    self->position_ += real;
    *count = self->read_count ? self->read_count(size, real) : real;
  }
  self->Log(IoCall::kRead, size, result);
  return result;
}

int32_t ScriptedIo::Seek(HostIo *io, uint16_t /*whence*/, uint32_t offset) {
  ScriptedIo *self = Owner(io);
  const int32_t result = self->Decide(IoCall::kSeek);
  if (result == 0) self->position_ = offset;
  self->Log(IoCall::kSeek, offset, result);
  return result;
}

int32_t ScriptedIo::Tell(HostIo *io, uint32_t *pos) {
  ScriptedIo *self = Owner(io);
  const int32_t result = self->Decide(IoCall::kTell);
  if (result == 0) *pos = static_cast<uint32_t>(self->position_);
  self->Log(IoCall::kTell, 0, result);
  return result;
}

int32_t ScriptedIo::GetInfo(HostIo *io, uint32_t /*query*/, void * /*info*/) {
  ScriptedIo *self = Owner(io);
  int32_t result = self->Decide(IoCall::kGetInfo);
  if (result == 0) result = self->get_info_answer;
  self->Log(IoCall::kGetInfo, 0, result);
  return result;
}

int32_t ScriptedIo::Seek64(HostIo *io, uint16_t /*whence*/, int64_t offset) {
  ScriptedIo *self = Owner(io);
  const int32_t result = self->Decide(IoCall::kSeek64);
  if (result == 0) self->position_ = offset;
  self->Log(IoCall::kSeek64, offset, result);
  return result;
}

int32_t ScriptedIo::Tell64(HostIo *io, int64_t *pos) {
  ScriptedIo *self = Owner(io);
  const int32_t result = self->Decide(IoCall::kTell64);
  if (result == 0) *pos = self->position_;
  self->Log(IoCall::kTell64, 0, result);
  return result;
}

}  // namespace owtest
