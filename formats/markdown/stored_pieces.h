// A paragraph's pieces as the model stores them, each with its bytes: for
// a writer that needs no tab's column, this skips the work of
// owmodel::Paragraph::ForEachPiece (columns counted, stops looked up).
#ifndef OWRENDER_MARKDOWN_STORED_PIECES_H
#define OWRENDER_MARKDOWN_STORED_PIECES_H

#include <cstddef>
#include <span>
#include <string_view>

#include "owmodel/paragraph.h"

namespace owrender {

// visit(const owmodel::ParagraphContent::Stored&, std::string_view bytes)
// for each piece in order.
template <typename Visit>
void ForEachStoredPiece(const owmodel::Paragraph& paragraph, Visit visit) {
  const std::span<const owmodel::ParagraphContent::Stored> pieces =
      paragraph.content.pieces();
  const std::string_view text = paragraph.PlainText();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t end = i + 1 < pieces.size() ? pieces[i + 1].begin : text.size();
    visit(pieces[i], text.substr(pieces[i].begin, end - pieces[i].begin));
  }
}

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_STORED_PIECES_H
