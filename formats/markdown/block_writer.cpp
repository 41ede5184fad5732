/*
 * Puts blocks into one output buffer, which the inline writer shares for styled text. A flag set
 * by the first block decides what separates later ones. A paragraph passes its whole text ahead,
 * feeds its pieces in order, then ends the inline state before its newline.
 */
#include "markdown/block_writer.h"

#include <algorithm>

#include "markdown/stored_pieces.h"

namespace owrender {

void MarkdownBlockWriter::StartBlock() {
  // Paragraphs and labels end their own last line, so one more newline makes the blank line.
  if (started_) out_.Append('\n');
  started_ = true;
}

void MarkdownBlockWriter::Label(std::string_view region) {
  if (started_) {
    // Without a blank line, `---` right under text would make it a setext heading.
    StartBlock();
    out_.Append("---\n");
  }
  StartBlock();
  out_.Append("<!-- ");
  out_.Append(region);
  out_.Append(" -->\n");
}

void MarkdownBlockWriter::Paragraph(const owmodel::Paragraph& paragraph) {
  const auto pieces = paragraph.content.pieces();
  // Also true with no pieces; returning before StartBlock leaves no stray blank line.
  if (std::none_of(pieces.begin(), pieces.end(), [](const auto& piece) {
        return piece.kind != owmodel::PieceKind::kLineBreak;
      })) {
    return;
  }
  StartBlock();
  const std::string_view text = paragraph.PlainText();
  // Pieces must point into this same text: the writer finds their offsets by pointer subtraction.
  inline_.BeginParagraph(text);
  if (text.find('\t') == std::string_view::npos) {
    // No tab, so no piece needs its column (the decoded text holds a tab
    // byte only for a tab).
    ForEachStoredPiece(paragraph, MarkdownInlineWriter::SameStyles,
                       [&](owmodel::PieceKind kind, std::string_view bytes,
                           owmodel::AttributeSet attributes) {
                         if (kind == owmodel::PieceKind::kLineBreak) {
                           inline_.LineBreak();
                         } else {
                           inline_.Text(bytes, attributes);
                         }
                       });
  } else {
    paragraph.ForEachRun([&](const owmodel::Piece& piece) {
      switch (piece.kind) {
        case owmodel::PieceKind::kText:
        case owmodel::PieceKind::kMark:
          inline_.Text(piece.text, piece.style.attributes);
          break;
        case owmodel::PieceKind::kTab:
          // From column 3 to 8 gives 5 spaces, held until text or the line's end.
          inline_.Spaces(piece.tab.column - piece.tab.from);
          break;
        case owmodel::PieceKind::kLineBreak:
          inline_.LineBreak();
          break;
      }
    });
  }
  // Drops line breaks that nothing followed.
  inline_.End();
  out_.Append('\n');
}

}  // namespace owrender
