#include "token_walk.h"

#include <algorithm>

#include "owformat/facts.h"

namespace owformat::detail {
namespace {

constexpr uint32_t kFirstHighByte = 0x80;

// The kind of a byte that means nothing where it stands. 0x7F, a token in
// the text, counts with the high bytes in a ruler.
constexpr ByteKind KindOfStray(uint32_t byte) {
  if (byte >= kFirstHighByte || byte == token::kLineEnd) return ByteKind::kHigh;
  switch (byte) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
      return ByteKind::kLayout;
    default:
      return ByteKind::kControl;
  }
}

using KindTable = std::array<ByteKind, 256>;

constexpr KindTable MakeTextKinds() {
  KindTable table{};
  for (uint32_t byte = 0; byte < table.size(); ++byte) {
    table[byte] =
        IsCharacter(byte) || IsToken(byte) ? ByteKind::kMeaningful : KindOfStray(byte);
  }
  return table;
}

// A ruler's column is a stop or a character; its end never reaches here.
constexpr KindTable MakeRulerKinds() {
  KindTable table{};
  for (uint32_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = IsCharacter(byte) || byte == kRulerStop ? ByteKind::kMeaningful
                                                          : KindOfStray(byte);
  }
  return table;
}

constexpr KindTable kTextKinds = MakeTextKinds();
constexpr KindTable kRulerKinds = MakeRulerKinds();

void Count(ByteCounts& counts, ByteKind kind) {
  ++counts.of[static_cast<std::size_t>(kind)];
}

bool IsAnyControl(ByteKind kind) {
  return kind == ByteKind::kLayout || kind == ByteKind::kControl;
}

// A section still open where the walk stopped, at `next` (the offset of the
// next token), has run past its block when a block end there would close a
// later block; otherwise the bytes ended first.
SectionEnd OpenSectionEnd(uint64_t block, std::size_t next, const Bytes& bytes) {
  if (BlockClosedByBlockEnd(next) > block) return SectionEnd::kMissing;
  return bytes.is_whole_file ? SectionEnd::kFileEnds : SectionEnd::kNotInPrefix;
}

}  // namespace

RulerScan ScanRuler(std::span<const uint8_t> data, std::size_t start, std::size_t limit) {
  RulerScan scan;
  limit = std::min(limit, data.size());
  int stops = 0;
  std::size_t at = start;
  while (at < limit) {
    const uint8_t byte = data[at++];
    if (byte == kRulerEnd) {
      Count(scan.bytes, ByteKind::kMeaningful);
      scan.ended = true;
      break;
    }
    const ByteKind kind = kRulerKinds[byte];
    Count(scan.bytes, kind);
    if (IsAnyControl(kind) && scan.first_control == kNone) scan.first_control = at - 1;
    if (byte == kRulerStop && ++stops == kMaxTabStops) {
      scan.ended = true;
      break;
    }
  }
  scan.end = at;
  return scan;
}

ByteCounts CountKinds(std::span<const uint8_t> data) {
  ByteCounts counts;
  for (const uint8_t byte : data) Count(counts, kTextKinds[byte]);
  return counts;
}

TextWalk WalkText(const Bytes& bytes, std::size_t limit) {
  TextWalk walk;
  const std::span<const uint8_t> data = bytes.data;
  const std::size_t end = std::min(limit, data.size());
  bool header_open = true;
  bool footer_open = true;
  // Skips the unread rest of a block after its block end.
  auto skip_to = [&](std::size_t& at, std::size_t next_block) {
    const std::size_t seen = std::min(next_block, data.size());
    if (at < seen) walk.skipped.Add(CountKinds(data.subspan(at, seen - at)));
    at = next_block;
  };

  // Characters are most of a text: counted apart, in a register.
  uint32_t characters = 0;
  std::size_t at = kTextStart;
  while (at < end) {
    const uint8_t byte = data[at++];
    if (IsCharacter(byte)) {
      ++characters;
      continue;
    }
    if (IsRun(byte)) {
      ++walk.runs;
      while (at < data.size() && data[at] == byte) ++at;
      continue;
    }
    if (byte == token::kBlockEnd) {
      Count(walk.text, ByteKind::kMeaningful);
      const uint64_t block = BlockClosedByBlockEnd(at - 1);
      if (block == kHeaderBlock) {
        header_open = false;
        walk.sections.header = SectionEnd::kBlockEnd;
        skip_to(at, kFooterStart);
        continue;
      }
      if (header_open) walk.sections.header = SectionEnd::kMissing;
      header_open = false;
      if (block == kFooterBlock) {
        footer_open = false;
        walk.sections.footer = SectionEnd::kBlockEnd;
        skip_to(at, kBodyStart);
        continue;
      }
      if (footer_open) walk.sections.footer = SectionEnd::kMissing;
      footer_open = false;
      break;  // the body's end: the document's
    }
    if (TakesOperand(byte)) {
      Count(walk.text, ByteKind::kMeaningful);
      if (at < data.size()) {
        Count(walk.text, ByteKind::kMeaningful);
        ++at;
      }
      continue;
    }
    if (byte == token::kRuler) {
      Count(walk.text, ByteKind::kMeaningful);
      const RulerScan ruler = ScanRuler(data, at, data.size());
      walk.text.Add(ruler.bytes);
      at = ruler.end;
      continue;
    }
    Count(walk.text, kTextKinds[byte]);
  }
  walk.text.of[static_cast<std::size_t>(ByteKind::kMeaningful)] += characters;
  if (header_open) walk.sections.header = OpenSectionEnd(kHeaderBlock, at, bytes);
  if (footer_open) walk.sections.footer = OpenSectionEnd(kFooterBlock, at, bytes);
  return walk;
}

}  // namespace owformat::detail
