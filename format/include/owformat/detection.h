// Whether bytes look like an OfficeWriter document. The format carries no
// signature, so the judgement rests on the structure every document has:
// the initial ruler at the start of block 0, header and footer texts that
// end with a block end inside their blocks, and a text made of characters
// and tokens. docs/detection.md gives the rules and their measured error
// rates.
#ifndef OWFORMAT_DETECTION_H
#define OWFORMAT_DETECTION_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace owformat {

// The most bytes from the start of a file that the checks read: give them
// the file's first min(file size, kDetectionPrefix) bytes.
inline constexpr std::size_t kDetectionPrefix = std::size_t{64} << 10;

struct Detection {
  bool is_document = false;
  // 0 to 100: how much of a document's structure the bytes show; a cut
  // document loses the points of the parts it lacks.
  int score = 0;
  // Why the bytes are not a document, one short phrase; empty for a document.
  std::string reason;
};

// Judges a file from its start. `prefix` holds the first bytes of a file of
// `file_size` bytes; the checks read at most kDetectionPrefix of them. A
// prefix that is the whole file makes its end count as the file's end, so
// a cut document is judged on what it holds. Allocates nothing per byte.
Detection DetectDocument(std::span<const uint8_t> prefix, uint64_t file_size);

// How the header's or the footer's text ends, as the decoder meets it.
enum class SectionEnd : uint8_t {
  kBlockEnd,     // a block end inside the section's own block
  kMissing,      // the text runs past its block: the decoder reads on into the next
  kFileEnds,     // the file ends before the section is over
  kNotInPrefix,  // the prefix given ends before the section is over
};

struct SectionEnds {
  SectionEnd header = SectionEnd::kNotInPrefix;
  SectionEnd footer = SectionEnd::kNotInPrefix;
};

// The ends of the header (block 1) and the footer (block 2), found by
// walking the tokens from the start of the text as the decoder does.
SectionEnds FindSectionEnds(std::span<const uint8_t> prefix, uint64_t file_size);

}  // namespace owformat

#endif  // OWFORMAT_DETECTION_H
