// A fuzz input split into a script of host behaviour and a document.
//
// The first kScriptSize bytes are the script, the rest is the document (a
// shorter input is padded with zero bytes, which script the plainest host).
// Layout of the script, all numbers little-endian:
//   0      read buffer: 0 = option 112 unset, n = option 112 set to n - 1 KB
//   1      I/O flags (IoFlag)
//   2..3   I/O call to fail, counting from 1 over all calls; 0 = none
//   4..5   EmitBreak answer where the stop mask has no bit
//   6..9   stop mask: bit (i mod 32) set = answer 1 to the i-th line break
//   10     stop after which SaveData and the offset are saved; 0 = never
//   11     further stops after the save before the restore
//   12     restore flags (RestoreFlag)
//   13     amount a hostile Read adds to the count it stores
//   14..33 bytes XORed into the saved record before it is restored
#ifndef FUZZ_HOST_SCRIPT_H
#define FUZZ_HOST_SCRIPT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace owfuzz {

inline constexpr size_t kScriptSize = 34;

enum IoFlag : uint8_t {
  kRefuse64Bit = 0x01,      // GetInfo query 24 answers non-zero
  kNoSeek64 = 0x02,         // the Seek64 slot is null
  kNoTell64 = 0x04,         // the Tell64 slot is null
  kOverCount = 0x08,        // a Read that delivers bytes stores a count above its size
  kPersistentFault = 0x10,  // every call from the failing one on fails
  kAbortReturns = 0x20,     // AbortRead returns instead of leaving with longjmp
  kFileInfo = 0x40,         // VwStreamOpen gets a file-information record
};

enum RestoreFlag : uint8_t {
  kMutateRecord = 0x01,   // XOR the record with the script's mask
  kFreshInstance = 0x02,  // restore into a new instance and reader
  kKeepResume = 0x04,     // leave ResumeOffset as VwGetData gave it
};

struct HostScript {
  bool buffer_option_set = false;
  uint32_t buffer_kb = 0;
  uint8_t io_flags = 0;
  uint16_t fail_call = 0;
  uint16_t go_on_answer = 0;
  uint32_t stop_mask = 0;
  uint8_t save_at_stop = 0;
  uint8_t restore_after = 0;
  uint8_t restore_flags = 0;
  uint8_t over_count = 0;
  std::array<uint8_t, 20> record_mask{};

  bool Has(IoFlag flag) const { return (io_flags & flag) != 0; }
  bool Has(RestoreFlag flag) const { return (restore_flags & flag) != 0; }
  // The answer to the i-th kind-1 break (counting from 0).
  uint16_t BreakAnswer(uint32_t i) const {
    return ((stop_mask >> (i % 32)) & 1) != 0 ? 1 : go_on_answer;
  }
};

// Splits a fuzz input; `document` receives the bytes after the script.
HostScript ParseScript(std::span<const uint8_t> input,
                       std::span<const uint8_t>* document);

}  // namespace owfuzz

#endif
