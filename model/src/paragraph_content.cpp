#include <algorithm>

#include "owmodel/paragraph.h"

namespace owmodel {

ParagraphContent::ParagraphContent(const ParagraphContent& other)
    : bytes_(other.bytes_.data(), other.bytes_.data() + other.size()),
      pieces_(other.pieces_) {
  next_ = bytes_.data() + bytes_.size();
  SetLimit();
}

ParagraphContent& ParagraphContent::operator=(const ParagraphContent& other) {
  if (this != &other) *this = ParagraphContent(other);
  return *this;
}

ParagraphContent& ParagraphContent::operator=(ParagraphContent&& other) noexcept {
  const std::size_t used = other.size();
  bytes_ = std::move(other.bytes_);
  pieces_ = std::move(other.pieces_);
  next_ = bytes_.data() + used;
  SetLimit();
  other.bytes_.clear();
  other.pieces_.clear();
  other.Clear();
  return *this;
}

void ParagraphContent::Grow() {
  const std::size_t used = size();
  bytes_.resize(std::max<std::size_t>(256, 2 * bytes_.size()));
  next_ = bytes_.data() + used;
  SetLimit();
}

}  // namespace owmodel
