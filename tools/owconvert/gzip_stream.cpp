/*
 * Inflates gzip members one after another into the caller's buffer, which ISA-L fills directly.
 * Inflate drives a loop: Refill supplies compressed blocks when the input runs out, and
 * StartNextMember decides after each trailer whether to go on. The inflate state, the position in
 * the current block and the flags persist between calls, so a member may span many calls and
 * blocks. Once ended_ or error_ is set, no more is decompressed.
 */
#include "gzip_stream.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>

namespace owconvert {
namespace {

// The compressed bytes are handed to ISA-L in blocks of this much.

std::string Describe(int result) {
  switch (result) {
    case ISAL_INVALID_BLOCK:
    case ISAL_INVALID_SYMBOL:
    case ISAL_INVALID_LOOKBACK:
      return "damaged gzip data: not a valid deflate stream";
    case ISAL_INVALID_WRAPPER:
      return "damaged gzip header";
    case ISAL_UNSUPPORTED_METHOD:
      return "a gzip member compressed by another method than deflate";
    case ISAL_INCORRECT_CHECKSUM:
      return "gzip data does not match the CRC-32 or the size in its trailer";
    default:
      return "gzip decompression failed";
  }
}

}  // namespace

bool IsGzip(std::span<const uint8_t> prefix) {
  return prefix.size() >= 2 && prefix[0] == 0x1f && prefix[1] == 0x8b;
}

GzipStream::GzipStream(const ArchiveBytes& bytes)
    : bytes_(bytes), state_(std::make_unique<inflate_state>()), blocks_(bytes) {
  isal_inflate_init(state_.get());
  state_->crc_flag = ISAL_GZIP;
}

GzipStream::~GzipStream() = default;

// Hands ISA-L the next block of compressed bytes.
bool GzipStream::Refill() {
  std::span<const uint8_t> block;
  if (!blocks_.Next(block, error_)) return false;
  // ISA-L takes a non-const pointer but only reads through it. The bytes are not copied, so they
  // must stay in place until avail_in is 0.
  state_->next_in = const_cast<uint8_t*>(block.data());
  state_->avail_in = static_cast<uint32_t>(block.size());
  return true;
}

// After a member's trailer: the next member, or the end of the stream.
bool GzipStream::StartNextMember() {
  inflate_state& state = *state_;
  std::span<const uint8_t> magic(state.next_in, state.avail_in);
  // The two magic bytes may straddle a block boundary. They are then read from the file at the
  // first unconsumed byte: with next_offset() at 1000 and one byte left, at 999. The stream's own
  // position does not move, and a failed read counts as no further member.
  if (magic.size() < 2 &&
      !bytes_.Read(blocks_.next_offset() - state.avail_in, 2, peek_, magic)) {
    magic = {};
  }
  if (!IsGzip(magic)) {
    ended_ = true;
    return false;
  }
  // The reset is for the decoder alone: the unread input and the place in the caller's buffer are
  // carried over it, or bytes would be lost between members.
  uint8_t* const next_in = state.next_in;
  const uint32_t avail_in = state.avail_in;
  uint8_t* const next_out = state.next_out;
  const uint32_t avail_out = state.avail_out;
  isal_inflate_reset(&state);
  state.crc_flag = ISAL_GZIP;
  state.next_in = next_in;
  state.avail_in = avail_in;
  state.next_out = next_out;
  state.avail_out = avail_out;
  member_done_ = false;
  return true;
}

std::ptrdiff_t GzipStream::Inflate(std::span<uint8_t> out) {
  inflate_state& state = *state_;
  state.next_out = out.data();
  // ISA-L counts in 32 bits.
  state.avail_out =
      static_cast<uint32_t>(std::min<std::size_t>(out.size(), uint32_t{1} << 31));
  while (state.avail_out > 0 && !ended_ && error_.empty()) {
    if (member_done_) {
      if (!StartNextMember()) break;
      continue;
    }
    // Running out of input here means a member is still open, since a finished one was dealt with
    // above; at the end of the file that is truncation.
    if (state.avail_in == 0) {
      if (blocks_.at_end()) {
        error_ = "truncated gzip input";
        break;
      }
      if (!Refill()) break;
    }
    const int result = isal_inflate(&state);
    if (result < 0) {
      error_ = Describe(result);
      break;
    }
    if (state.block_state == ISAL_BLOCK_FINISH) member_done_ = true;
  }
  const std::size_t written = static_cast<std::size_t>(state.next_out - out.data());
  // Bytes written before a failure are returned first; error_ stays set, so the next call skips
  // the loop and returns -1.
  if (written == 0 && !error_.empty()) return -1;
  return static_cast<std::ptrdiff_t>(written);
}

}  // namespace owconvert
