// What one paragraph holds while it is assembled and until it is written:
// the UTF-8 bytes of all its text in one buffer, cut into pieces (text runs
// in one style, tabs, soft line ends). The buffer keeps its size from one
// paragraph to the next, so appending a character allocates nothing once
// the longest paragraph has been seen.
#ifndef OWRENDER_PARAGRAPH_CONTENT_H
#define OWRENDER_PARAGRAPH_CONTENT_H

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "owrender/document.h"
#include "owcodepage/utf8.h"

namespace owrender {

using owcodepage::Utf8Sequence;
using owcodepage::Utf8Table;

class ParagraphContent {
 public:
  struct Piece {
    Inline::Kind kind;
    RunStyle style;     // only for kText
    std::size_t begin;  // its bytes run to the next piece's begin
  };

  ParagraphContent() = default;
  ParagraphContent(ParagraphContent&& other) noexcept { *this = std::move(other); }
  ParagraphContent& operator=(ParagraphContent&& other) noexcept;

  bool empty() const { return pieces_.empty(); }
  bool EndsWithLineBreak() const {
    return !pieces_.empty() && pieces_.back().kind == Inline::Kind::kLineBreak;
  }
  // Whether the last piece is a text run in `style`.
  bool EndsWithRun(const RunStyle& style) const {
    return !pieces_.empty() && pieces_.back().kind == Inline::Kind::kText &&
           pieces_.back().style == style;
  }

  void StartRun(const RunStyle& style) {
    pieces_.push_back({Inline::Kind::kText, style, size()});
  }
  // A tab or a soft line end. Its byte ('\t' or '\n') is stored too, so
  // that the whole paragraph reads as plain text in one piece (PlainText).
  void AddBreak(Inline::Kind kind) {
    pieces_.push_back({kind, {}, size()});
    Append({{kind == Inline::Kind::kTab ? '\t' : '\n'}, 1});
  }

  // Whether AppendInPlace may be called.
  bool HasRoom() const { return next_ < limit_; }
  // Appends to the run started last. All four bytes of the sequence are
  // stored; only its size counts, so a dropped code (size 0) adds nothing.
  void AppendInPlace(const Utf8Sequence& sequence) {
    std::memcpy(next_, &sequence, sizeof sequence);
    next_ += sequence.size;
  }
  void Append(const Utf8Sequence& sequence) {
    if (!HasRoom()) Grow();
    AppendInPlace(sequence);
  }

  void Clear();

  // Every piece's bytes in order: the runs' text, '\t' for a tab, '\n' for a
  // soft line end.
  std::string_view PlainText() const { return {bytes_.data(), size()}; }

  // visit(const Piece&, std::string_view text) for each piece in order; a
  // tab's or line end's text is its one byte.
  template <typename Visit>
  void ForEachPiece(Visit visit) const {
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      const std::size_t end = i + 1 < pieces_.size() ? pieces_[i + 1].begin : size();
      visit(pieces_[i],
            std::string_view(bytes_.data() + pieces_[i].begin, end - pieces_[i].begin));
    }
  }

 private:
  std::size_t size() const { return static_cast<std::size_t>(next_ - bytes_.data()); }
  void Grow();
  void SetLimit();

  std::vector<char> bytes_;  // the text up to next_, then room
  char* next_ = nullptr;     // where the next character goes
  char* limit_ = nullptr;    // a whole sequence fits while next_ is below it
  std::vector<Piece> pieces_;
};

}  // namespace owrender

#endif  // OWRENDER_PARAGRAPH_CONTENT_H
