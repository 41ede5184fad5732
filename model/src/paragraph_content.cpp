/*
 * Stores a paragraph's bytes and pieces in two vectors whose sizes are the room available, while
 * next_ and piece_end_ mark how much is used. These pointers point into the vectors, so each copy,
 * move or growth has to set them again.
 */
#include <algorithm>

#include "owmodel/paragraph.h"

namespace owmodel {

// Only the used part is copied, so the copy has no spare room for pieces: piece_end_ equals
// piece_limit_.
ParagraphContent::ParagraphContent(const ParagraphContent& other)
    : bytes_(other.bytes_.data(), other.bytes_.data() + other.size()),
      pieces_(other.pieces().begin(), other.pieces().end()) {
  next_ = bytes_.data() + bytes_.size();
  SetLimit();
  piece_end_ = piece_limit_ = pieces_.data() + pieces_.size();
}

ParagraphContent& ParagraphContent::operator=(const ParagraphContent& other) {
  if (this != &other) *this = ParagraphContent(other);
  return *this;
}

ParagraphContent& ParagraphContent::operator=(ParagraphContent&& other) noexcept {
  // The used counts are taken before the moves, while other's pointers still match its vectors.
  const std::size_t used = other.size();
  const std::size_t used_pieces = other.pieces().size();
  bytes_ = std::move(other.bytes_);
  pieces_ = std::move(other.pieces_);
  next_ = bytes_.data() + used;
  SetLimit();
  piece_end_ = pieces_.data() + used_pieces;
  piece_limit_ = pieces_.data() + pieces_.size();
  other.bytes_.clear();
  other.pieces_.clear();
  other.piece_limit_ = other.pieces_.data();
  other.Clear();
  return *this;
}

void ParagraphContent::Grow() {
  const std::size_t used = size();
  // The minimum is needed because doubling an empty vector gives 0; the sizes then run 256, 512,
  // 1024.
  bytes_.resize(std::max<std::size_t>(256, 2 * bytes_.size()));
  next_ = bytes_.data() + used;
  SetLimit();
}

void ParagraphContent::GrowPieces() {
  const std::size_t used = pieces().size();
  pieces_.resize(std::max<std::size_t>(64, 2 * pieces_.size()));
  piece_end_ = pieces_.data() + used;
  piece_limit_ = pieces_.data() + pieces_.size();
}

}  // namespace owmodel
