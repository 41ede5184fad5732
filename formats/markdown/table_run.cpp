#include "markdown/table_run.h"

#include <algorithm>
#include <utility>

#include "markdown/stored_pieces.h"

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

// Whether the text holds more than spaces and U+00A0.
bool HoldsText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (text.substr(i, 2) != "\xC2\xA0") return true;
    ++i;
  }
  return false;
}

}  // namespace

// The decoded text holds a tab byte only for a tab and a newline only for a
// soft line end.
bool TableRun::IsRow(const owmodel::Paragraph& paragraph) {
  const std::string_view text = paragraph.PlainText();
  return text.find('\t') != std::string_view::npos &&
         text.find('\n') == std::string_view::npos;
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
  bool counted = false;  // the cell is counted in `filled`
  row.filled = 0;
  row.tab_cells.clear();
  row.paragraph.ForEachPiece([&](const owmodel::Piece& piece) {
    if (piece.kind == owmodel::PieceKind::kTab) {
      cell = CellAfter(piece.tab, cell);
      row.tab_cells.push_back(cell);
      counted = false;
    } else if (!counted && HoldsText(piece.text)) {
      counted = true;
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
  std::size_t tabs = 0;
  out.Append("| ");
  cell_text.BeginRow(row.paragraph.PlainText());
  cell_text.BeginCell();
  ForEachStoredPiece(row.paragraph, MarkdownInlineWriter::SameStyles,
                     [&](owmodel::PieceKind kind, std::string_view bytes,
                         owmodel::AttributeSet attributes) {
                       if (kind != owmodel::PieceKind::kTab) {
                         cell_text.Text(bytes, attributes);
                         return;
                       }
                       cell_text.End();
                       for (const uint32_t next = row.tab_cells[tabs++]; ++cell < next;)
                         out.Append(" |");
                       out.Append(" | ");
                       cell_text.BeginCell();
                     });
  cell_text.End();
  out.Append(" |");
  for (++cell; cell < columns; ++cell) out.Append(" |");
  out.Append('\n');
}

}  // namespace owrender
