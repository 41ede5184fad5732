#include "markdown/block_writer.h"

namespace owrender {

void MarkdownBlockWriter::StartBlock() {
  if (started_) out_.Append('\n');
  started_ = true;
}

void MarkdownBlockWriter::Label(std::string_view region) {
  if (started_) {
    StartBlock();
    out_.Append("---\n");
  }
  StartBlock();
  out_.Append("<!-- ");
  out_.Append(region);
  out_.Append(" -->\n");
}

void MarkdownBlockWriter::Paragraph(const owmodel::Paragraph& paragraph) {
  bool has_text = false;
  for (const owmodel::ParagraphContent::Stored& piece : paragraph.content.pieces()) {
    has_text |= piece.kind != owmodel::PieceKind::kLineBreak;
  }
  if (!has_text) return;
  StartBlock();
  inline_.BeginParagraph();
  paragraph.ForEachRun([&](const owmodel::Piece& piece) {
    switch (piece.kind) {
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        inline_.Text(piece.text, piece.style.attributes);
        break;
      case owmodel::PieceKind::kTab:
        inline_.Spaces(piece.tab.column - piece.tab.from);
        break;
      case owmodel::PieceKind::kLineBreak:
        inline_.LineBreak();
        break;
    }
  });
  inline_.End();
  out_.Append('\n');
}

}  // namespace owrender
