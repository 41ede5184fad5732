#include "markdown/table_run.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace owrender {
namespace {

// A held row's buffer beyond this size, and the written rows' beyond
// kKeptTextBytes, are let go when the run is written, so that one long line
// does not keep its memory for the rest of the document.
constexpr std::size_t kKeptRowBytes = std::size_t{64} << 10;
constexpr std::size_t kKeptTextBytes = std::size_t{4} << 20;

// The cell the text after a tab goes to.
uint32_t CellAfter(const owmodel::TabTarget& tab, uint32_t cell) {
  if (tab.stop == owmodel::TabTarget::kNoStop) return cell + 1;
  return std::max(tab.stop + 1, cell + 1);
}

// " |" `count` times, which ends a cell and the `count` - 1 empty ones
// after it, and with `space` the space that starts the next.
[[gnu::always_inline]] inline void AppendBorders(OutputBuffer& out, uint32_t count,
                                                 bool space) {
  constexpr std::string_view kBorders = " | | | | | | | | | | | | | | | | ";
  constexpr uint32_t kMost = kBorders.size() / 2;
  for (; count > kMost; count -= kMost) out.Append(kBorders.substr(0, 2 * kMost));
  // Stored whole, without a branch on the length, and kept up to where the
  // borders end.
  char* const at = out.Reserve(kBorders.size());
  std::memcpy(at, kBorders.data(), kBorders.size());
  out.Commit(at + 2 * count + (space ? 1 : 0));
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
  return count_ < kMaxRows && bytes_ < kMaxBytes && row.region == region_ &&
         row.format.tab_stops == tab_stops_;
}

void TableRun::Add(owmodel::Paragraph& row) {
  if (count_ == 0) {
    region_ = row.region;
    tab_stops_ = row.format.tab_stops;
  }
  ++count_;
  bytes_ += row.PlainText().size();
  // A run of one row is a paragraph, so the first row's cells wait for a
  // second.
  if (count_ == 1) {
    Hold(row);
    return;
  }
  if (count_ == 2) AddCells(held_rows_.front());
  AddCells(row);
  if (table_) return;
  table_ = wide_row_;
  if (table_) {
    ReleaseHeld();
  } else {
    Hold(row);
  }
}

void TableRun::AddCells(const owmodel::Paragraph& row) {
  const Cells cells = WriteCells(row);
  columns_ = std::max(columns_, cells.count);
  row_cells_.push_back(columns_);
  wide_row_ = wide_row_ || cells.filled >= 2;
}

// A row's cells come from one walk of its pieces, text in styles Markdown
// writes alike joined (as the inline writer needs it), each tab with the
// stop it reaches.
TableRun::Cells TableRun::WriteCells(const owmodel::Paragraph& row) {
  Cells cells;
  uint32_t cell = 0;
  bool counted = false;  // the cell is counted in `filled`
  bool written = false;  // the cell has text: the inline writer ends it
  rows_out_.Append("| ");
  cell_text_.BeginRow(row.PlainText());
  cell_text_.BeginCell();
  row.ForEachRunWhere(
      [](const owmodel::RunStyle& a, const owmodel::RunStyle& b) {
        return MarkdownInlineWriter::SameStyles(a.attributes, b.attributes);
      },
      [&](const owmodel::Piece& piece) {
        if (piece.kind != owmodel::PieceKind::kTab) {
          if (!counted && HoldsText(piece.text)) {
            counted = true;
            ++cells.filled;
          }
          cell_text_.Text(piece.text, piece.style.attributes);
          written = true;
          return;
        }
        if (written) {
          cell_text_.NextCell();
          written = false;
        }
        const uint32_t next = CellAfter(piece.tab, cell);
        AppendBorders(rows_out_, next - cell, /*space=*/true);
        cell = next;
        counted = false;
      });
  cell_text_.End();
  cells.count = cell + 1;
  // Padded to the widest row so far, so that the rows from the widest on
  // are complete.
  AppendBorders(rows_out_, 1 + std::max(columns_, cells.count) - cells.count,
                /*space=*/false);
  rows_out_.Append('\n');
  return cells;
}

void TableRun::Hold(owmodel::Paragraph& row) {
  if (held_ == held_rows_.size()) held_rows_.emplace_back();
  owmodel::Paragraph& held = held_rows_[held_++];
  std::swap(held.content, row.content);
  held.region = row.region;
  held.format = row.format;
  held.end = row.end;
  held.raw_codes = row.raw_codes;
}

void TableRun::ReleaseHeld() {
  for (std::size_t i = 0; i < held_; ++i) {
    owmodel::ParagraphContent& content = held_rows_[i].content;
    if (content.PlainText().size() > kKeptRowBytes) {
      content = owmodel::ParagraphContent();
    } else {
      content.Clear();
    }
  }
  held_ = 0;
}

void TableRun::Flush(MarkdownBlockWriter& writer) {
  if (count_ == 0) return;
  rows_out_.Finish();
  if (table_) {
    WriteTable(writer);
  } else {
    for (std::size_t i = 0; i < held_; ++i) writer.Paragraph(held_rows_[i]);
  }
  ReleaseHeld();
  std::string text = std::move(rows_text_).str();
  if (text.capacity() > kKeptTextBytes) {
    text = std::string();
  } else {
    text.clear();
  }
  rows_text_.str(std::move(text));
  row_cells_.clear();
  count_ = 0;
  bytes_ = 0;
  table_ = false;
  wide_row_ = false;
  columns_ = 0;
}

// | | |      the empty header row
// |---|---|
// | a | b |  each row's cells, then empty ones up to the widest row's
void TableRun::WriteTable(MarkdownBlockWriter& writer) {
  writer.StartBlock();
  OutputBuffer& out = writer.out();
  out.Append('|');
  AppendBorders(out, columns_, /*space=*/false);
  out.Append("\n|");
  for (uint32_t i = 0; i < columns_; ++i) out.Append("---|");
  out.Append('\n');
  const std::string_view rows = rows_text_.view();
  std::size_t begin = 0;
  for (const uint32_t cells : row_cells_) {
    if (cells == columns_) break;
    const std::size_t end = rows.find('\n', begin);
    out.Append(rows.substr(begin, end - begin));
    AppendBorders(out, columns_ - cells, /*space=*/false);
    out.Append('\n');
    begin = end + 1;
  }
  out.Append(rows.substr(begin));
}

}  // namespace owrender
