#include "markdown/table_run.h"

#include <algorithm>
#include <utility>

namespace owrender {
namespace {

// A row's buffer beyond this size is let go when the row is written, so that
// one long line does not keep its memory for the rest of the document.
constexpr std::size_t kKeptRowBytes = std::size_t{64} << 10;

// The cell the text after a tab goes to.
uint32_t CellAfter(const owmodel::TabTarget& tab, uint32_t cell) {
  if (tab.stop == owmodel::TabTarget::kNoStop) return cell + 1;
  return std::max(tab.stop + 1, cell + 1);
}

bool HoldsText(std::string_view text) {
  return text.find_first_not_of(" \xC2\xA0") != std::string_view::npos;
}

}  // namespace

bool TableRun::IsRow(const owmodel::Paragraph& paragraph) {
  bool tab = false;
  for (const owmodel::ParagraphContent::Stored& piece : paragraph.content.pieces()) {
    if (piece.kind == owmodel::PieceKind::kLineBreak) return false;
    tab |= piece.kind == owmodel::PieceKind::kTab;
  }
  return tab;
}

bool TableRun::Accepts(const owmodel::Paragraph& row) const {
  if (count_ == 0) return true;
  const owmodel::Paragraph& first = rows_.front().paragraph;
  return count_ < kMaxRows && bytes_ < kMaxBytes && row.region == first.region &&
         row.format.tab_stops == first.format.tab_stops;
}

void TableRun::Add(owmodel::Paragraph& paragraph) {
  if (count_ == rows_.size()) rows_.emplace_back();
  Row& row = rows_[count_++];
  std::swap(row.paragraph.content, paragraph.content);
  row.paragraph.region = paragraph.region;
  row.paragraph.format = paragraph.format;
  row.paragraph.end = paragraph.end;
  row.paragraph.raw_codes = paragraph.raw_codes;
  bytes_ += row.paragraph.PlainText().size();

  uint32_t cell = 0;
  uint32_t filled_cell = UINT32_MAX;  // the last cell counted in `filled`
  row.filled = 0;
  row.paragraph.ForEachPiece([&](const owmodel::Piece& piece) {
    if (piece.kind == owmodel::PieceKind::kTab) {
      cell = CellAfter(piece.tab, cell);
    } else if (filled_cell != cell && HoldsText(piece.text)) {
      filled_cell = cell;
      ++row.filled;
    }
  });
  row.cells = cell + 1;
}

void TableRun::Flush(MarkdownBlockWriter& writer) {
  if (count_ == 0) return;
  const auto begin = rows_.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(count_);
  const bool table = count_ >= 2 && std::any_of(begin, end, [](const Row& row) {
                       return row.filled >= 2;
                     });
  if (table) {
    uint32_t columns = 0;
    for (auto row = begin; row != end; ++row) columns = std::max(columns, row->cells);
    WriteTable(writer, columns);
  } else {
    for (auto row = begin; row != end; ++row) writer.Paragraph(row->paragraph);
  }
  for (auto row = begin; row != end; ++row) {
    if (row->paragraph.PlainText().size() > kKeptRowBytes) {
      row->paragraph.content = owmodel::ParagraphContent();
    } else {
      row->paragraph.content.Clear();
    }
  }
  count_ = 0;
  bytes_ = 0;
}

// | | |      the empty header row
// |---|---|
// | a | b |
void TableRun::WriteTable(MarkdownBlockWriter& writer, uint32_t columns) {
  writer.StartBlock();
  OutputBuffer& out = writer.out();
  out.Append('|');
  for (uint32_t i = 0; i < columns; ++i) out.Append(" |");
  out.Append("\n|");
  for (uint32_t i = 0; i < columns; ++i) out.Append("---|");
  out.Append('\n');
  for (std::size_t i = 0; i < count_; ++i) WriteRow(writer, rows_[i], columns);
}

void TableRun::WriteRow(MarkdownBlockWriter& writer, const Row& row, uint32_t columns) {
  OutputBuffer& out = writer.out();
  MarkdownInlineWriter& cell_text = writer.inline_writer();
  uint32_t cell = 0;
  out.Append("| ");
  cell_text.BeginCell();
  row.paragraph.ForEachRun([&](const owmodel::Piece& piece) {
    if (piece.kind != owmodel::PieceKind::kTab) {
      cell_text.Text(piece.text, piece.style.attributes);
      return;
    }
    cell_text.End();
    const uint32_t next = CellAfter(piece.tab, cell);
    for (++cell; cell < next; ++cell) out.Append(" |");
    out.Append(" | ");
    cell_text.BeginCell();
  });
  cell_text.End();
  out.Append(" |");
  for (++cell; cell < columns; ++cell) out.Append(" |");
  out.Append('\n');
}

}  // namespace owrender
