// A paragraph's pieces as the model stores them, for a writer that needs no
// tab's column: this skips the work of owmodel::Paragraph::ForEachPiece
// (columns counted, stops looked up), and neighbouring text in styles the
// writer does not tell apart is handed over as one piece, since a
// paragraph's pieces lie one after another in its PlainText.
#ifndef OWRENDER_MARKDOWN_STORED_PIECES_H
#define OWRENDER_MARKDOWN_STORED_PIECES_H

#include <cstddef>
#include <span>
#include <string_view>

#include "owmodel/paragraph.h"

namespace owrender {

// visit(owmodel::PieceKind, std::string_view bytes, owmodel::AttributeSet)
// for each piece in order, text and marks joined while same(a, b) holds
// for their attributes (a mark is handed over as kText).
template <typename Same, typename Visit>
void ForEachStoredPiece(const owmodel::Paragraph& paragraph, Same same, Visit visit) {
  const std::span<const owmodel::ParagraphContent::Stored> pieces =
      paragraph.content.pieces();
  const std::string_view text = paragraph.PlainText();
  auto end_of = [&](std::size_t i) {
    return i + 1 < pieces.size() ? pieces[i + 1].begin : text.size();
  };
  auto textual = [](owmodel::PieceKind kind) {
    return kind <= owmodel::PieceKind::kMark;
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const owmodel::ParagraphContent::Stored& first = pieces[i];
    if (!textual(first.kind)) {
      visit(first.kind, text.substr(first.begin, end_of(i) - first.begin),
            first.style.attributes);
      continue;
    }
    while (i + 1 < pieces.size() && textual(pieces[i + 1].kind) &&
           same(first.style.attributes, pieces[i + 1].style.attributes)) {
      ++i;
    }
    visit(owmodel::PieceKind::kText, text.substr(first.begin, end_of(i) - first.begin),
          first.style.attributes);
  }
}

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_STORED_PIECES_H
