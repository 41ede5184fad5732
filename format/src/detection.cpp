#include "owformat/detection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "owformat/facts.h"
#include "token_walk.h"

namespace owformat {
namespace {

using detail::ByteCounts;
using detail::ByteKind;

// Control bytes with no meaning make up 7% of random or compressed data; a
// document's text holds none, or a stray few.
bool TooManyControls(const ByteCounts& text) {
  return text[ByteKind::kControl] * 32 > text.Judged() + 32;
}

// Code-page characters written as bare bytes have no meaning either, but a
// text that is mostly such bytes would come out mostly empty.
bool MostlyWithoutMeaning(const ByteCounts& text) {
  return text.Judged() >= 8 && text.NoMeaning() * 2 > text.Judged();
}

// A document's text holds a run of 0x00 or 0xFA now and then, where a block
// was filled; binary data and UTF-16 text hold one every few bytes.
bool ScatteredRuns(const detail::TextWalk& walk) {
  return walk.runs * 32 > walk.text.Judged() + 64;
}

std::string Hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

int Percent(uint32_t part, uint32_t whole) {
  return static_cast<int>((uint64_t{part} * 100 + whole / 2) / whole);
}

detail::Bytes ReadableBytes(std::span<const uint8_t> prefix, uint64_t file_size) {
  const std::span<const uint8_t> data =
      prefix.first(std::min(prefix.size(), kDetectionPrefix));
  return {data, data.size() >= file_size};
}

// Why the start holds no initial ruler; empty when it holds one.
std::string RulerRefusal(const detail::Bytes& bytes, const detail::RulerScan& ruler) {
  // The line-spacing code is a letter or a digit; a stop may stand there.
  const uint8_t code = bytes.data[0];
  if (!IsCharacter(code) && code != kRulerStop) {
    return "no ruler at the start: its first byte " + Hex(code) +
           " is not a line-spacing code";
  }
  if (ruler.first_control != detail::kNone) {
    return "no ruler at the start: control byte " + Hex(bytes.data[ruler.first_control]) +
           " at offset " + std::to_string(ruler.first_control);
  }
  if (!ruler.ended && ruler.end >= kBlockSize) return "no ruler end in the first block";
  return {};
}

// Why the text is no document's; empty when it could be one.
std::string TextRefusal(const detail::TextWalk& walk) {
  const ByteCounts& text = walk.text;
  if (TooManyControls(text) || MostlyWithoutMeaning(text)) {
    return "binary data in the text: " +
           std::to_string(Percent(text.NoMeaning(), text.Judged())) +
           "% of bytes have no meaning";
  }
  if (ScatteredRuns(walk)) {
    return "binary data in the text: " + std::to_string(walk.runs) +
           " runs of 0x00 or 0xFA in " + std::to_string(text.Judged()) + " bytes";
  }
  // A writer ends both; a document damaged in one still reads.
  if (walk.sections.header == SectionEnd::kMissing &&
      walk.sections.footer == SectionEnd::kMissing) {
    return "no block end in the header or the footer block";
  }
  return {};
}

// Full marks for the text from this many clean bytes on.
constexpr uint32_t kTextForFullMarks = 256;

double TextQuality(const ByteCounts& text) {
  const uint32_t judged = text.Judged();
  if (judged == 0) return 0;
  const double clean = 1.0 - 2.0 * text.NoMeaning() / judged;
  const double amount = std::min(1.0, static_cast<double>(judged) / kTextForFullMarks);
  return std::max(0.0, clean) * amount;
}

// Points, out of 100, for each part of the structure the bytes show.
int Score(const detail::Bytes& bytes, const detail::RulerScan& ruler,
          const detail::TextWalk& walk) {
  ByteCounts padding = walk.skipped;
  if (ruler.ended) {
    const std::size_t block_end = std::min<std::size_t>(kBlockSize, bytes.data.size());
    padding.Add(detail::CountKinds(bytes.data.subspan(ruler.end, block_end - ruler.end)));
  }
  const bool clean_padding = padding.Judged() > 0 && padding[ByteKind::kControl] == 0;
  const double points = (ruler.ended ? 25 : 0) +
                        (IsLineSpacingCode(bytes.data[0]) ? 5 : 0) +
                        (clean_padding ? 10 : 0) +
                        (walk.sections.header == SectionEnd::kBlockEnd ? 15 : 0) +
                        (walk.sections.footer == SectionEnd::kBlockEnd ? 15 : 0) +
                        30 * TextQuality(walk.text);
  return static_cast<int>(std::lround(points));
}

Detection Refuse(std::string reason) { return {false, 0, std::move(reason)}; }

}  // namespace

Detection DetectDocument(std::span<const uint8_t> prefix, uint64_t file_size) {
  const detail::Bytes bytes = ReadableBytes(prefix, file_size);
  if (bytes.data.empty()) {
    return Refuse(file_size == 0 ? "empty file" : "no bytes read");
  }
  const detail::RulerScan ruler = detail::ScanRuler(bytes.data, 0, kBlockSize);
  if (std::string reason = RulerRefusal(bytes, ruler); !reason.empty()) {
    return Refuse(std::move(reason));
  }
  const detail::TextWalk walk = detail::WalkText(bytes, bytes.data.size());
  if (std::string reason = TextRefusal(walk); !reason.empty()) {
    return Refuse(std::move(reason));
  }
  return {true, Score(bytes, ruler, walk), {}};
}

SectionEnds FindSectionEnds(std::span<const uint8_t> prefix, uint64_t file_size) {
  return detail::WalkText(ReadableBytes(prefix, file_size), kBodyStart).sections;
}

}  // namespace owformat
