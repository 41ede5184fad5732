#include "zstd_stream.h"

#include <zstd_errors.h>

#include <algorithm>
#include <cctype>

namespace owconvert {
namespace {

// The compressed bytes are handed to libzstd in blocks of this much.

uint32_t LittleEndian32(std::span<const uint8_t> bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

std::string Describe(std::size_t result) {
  switch (ZSTD_getErrorCode(result)) {
    case ZSTD_error_checksum_wrong:
      return "zstd data does not match the checksum in its frame";
    case ZSTD_error_frameParameter_windowTooLarge:
      return "a zstd frame needs a window of more than 128 MiB";
    case ZSTD_error_dstSize_tooSmall:  // its block buffer is a frame's largest block
      return "damaged zstd data: a block larger than its frame allows";
    case ZSTD_error_memory_allocation:
      return "out of memory";
    default: {
      // libzstd's words ("Data corruption detected"), to follow a colon.
      std::string reason = ZSTD_getErrorName(result);
      reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
      return "damaged zstd data: " + reason;
    }
  }
}

}  // namespace

bool IsZstd(std::span<const uint8_t> prefix) {
  if (prefix.size() < 4) return false;
  const uint32_t magic = LittleEndian32(prefix);
  return magic == ZSTD_MAGICNUMBER ||
         (magic & ZSTD_MAGIC_SKIPPABLE_MASK) == ZSTD_MAGIC_SKIPPABLE_START;
}

ZstdStream::ZstdStream(const ArchiveBytes& bytes)
    : bytes_(bytes), context_(ZSTD_createDStream()), blocks_(bytes) {}

ZstdStream::~ZstdStream() { ZSTD_freeDStream(context_); }

// Hands libzstd the next block of compressed bytes.
bool ZstdStream::Refill() {
  std::span<const uint8_t> block;
  if (!blocks_.Next(block, error_)) return false;
  in_ = {block.data(), block.size(), 0};
  return true;
}

// After a frame's end: the next frame, or the end of the stream.
bool ZstdStream::StartNextFrame() {
  std::span<const uint8_t> magic(static_cast<const uint8_t*>(in_.src) + in_.pos,
                                 in_.size - in_.pos);
  const uint64_t at = blocks_.next_offset() - magic.size();
  if (magic.size() < 4 &&
      !bytes_.Read(at, std::min<uint64_t>(4, bytes_.size - at), peek_, magic)) {
    magic = {};
  }
  frame_done_ = false;
  ended_ = !IsZstd(magic);
  return !ended_;
}

std::ptrdiff_t ZstdStream::Inflate(std::span<uint8_t> out) {
  ZSTD_outBuffer output{out.data(), out.size(), 0};
  if (context_ == nullptr) error_ = "out of memory";
  while (output.pos < output.size && !ended_ && error_.empty()) {
    if (frame_done_) {
      if (!StartNextFrame()) break;
      continue;
    }
    if (in_.pos == in_.size && !blocks_.at_end() && !Refill()) break;
    // libzstd is given the input it asks for, about one block a call:
    // a call that fails reports none of the bytes it decompressed, and the
    // blocks before a damaged one, or before a frame's checksum, are kept.
    const std::size_t written = output.pos;
    ZSTD_inBuffer step{static_cast<const uint8_t*>(in_.src) + in_.pos,
                       std::min(wanted_, in_.size - in_.pos), 0};
    const std::size_t result = ZSTD_decompressStream(context_, &output, &step);
    in_.pos += step.pos;
    if (ZSTD_isError(result)) {
      error_ = Describe(result);
      break;
    }
    wanted_ = std::max<std::size_t>(result, 1);
    if (result == 0) {
      frame_done_ = true;
    } else if (output.pos == written && step.pos == 0) {
      // Nothing left to give libzstd, and the frame not done.
      error_ = "truncated zstd input";
    }
  }
  if (output.pos == 0 && !error_.empty()) return -1;
  return static_cast<std::ptrdiff_t>(output.pos);
}

}  // namespace owconvert
