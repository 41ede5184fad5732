#include "markdown/table_run.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "shared/escape.h"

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
// after it, and with `space` the space that starts the next, stored at `at`
// with room for 2 * `count` + kBorders.size() bytes. Each block is stored
// whole, without a branch on its length, and kept up to where the borders
// end.
constexpr std::string_view kBorders = " | | | | | | | | | | | | | | | | ";
constexpr uint32_t kMostBorders = kBorders.size() / 2;

[[gnu::always_inline]] inline char* PutBorders(char* at, uint32_t count, bool space) {
  for (; count > kMostBorders; count -= kMostBorders) {
    std::memcpy(at, kBorders.data(), kBorders.size());
    at += 2 * kMostBorders;
  }
  std::memcpy(at, kBorders.data(), kBorders.size());
  return at + 2 * count + (space ? 1 : 0);
}

// The same through the buffer, a block at a time.
[[gnu::always_inline]] inline void AppendBorders(OutputBuffer& out, uint32_t count,
                                                 bool space) {
  for (; count > kMostBorders; count -= kMostBorders) {
    out.Commit(PutBorders(out.Reserve(kBorders.size()), kMostBorders, false));
  }
  out.Commit(PutBorders(out.Reserve(kBorders.size()), count, space));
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
    ascending_ruler_ = std::is_sorted(tab_stops_.begin(), tab_stops_.end());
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

// Inline in Add, which calls it for the first two rows and every later one.
[[gnu::always_inline]] inline void TableRun::AddCells(const owmodel::Paragraph& row) {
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
  cell_text_.BeginRow(row.PlainText());
  if (WritePlainCells(row, cells)) return cells;
  cell_text_.RewindRow();
  uint32_t cell = 0;
  bool counted = false;  // the cell is counted in `filled`
  bool written = false;  // the cell has text: the inline writer ends it
  rows_out_.Append("| ");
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

// The columns are counted as the model counts them (owmodel::Paragraph's
// piece walk): from 0 at the row's start, a cell's characters, then the
// column its tab goes to.
bool TableRun::WritePlainCells(const owmodel::Paragraph& row, Cells& cells) {
  if (row.raw_codes || !ascending_ruler_) return false;
  const std::string_view text = row.PlainText();
  // Each cell's text written, a space and borders for each tab, the
  // borders up to the widest row, and the blocks' slack.
  const std::size_t room =
      MarkdownInlineWriter::CellRoom(text.size()) + text.size() +
      2 * (std::max<std::size_t>(columns_, tab_stops_.size() + text.size()) + 2) +
      kBorders.size() + 2;
  if (room > OutputBuffer::kCapacity) return false;
  char* at = rows_out_.Reserve(room);
  *at++ = '|';
  *at++ = ' ';
  uint32_t cell = 0;
  uint32_t column = 0;
  uint32_t filled = 0;
  // Held apart from the members, which a store through `at` could change.
  owmodel::AscendingTabs tabs(tab_stops_);
  std::size_t cell_begin = 0;
  // A character a byte, or else counted.
  const bool ascii = word_bytes::IsAscii(text);
  // Writes the cell's text, up to `end`; false, for the general path, if a
  // U+00A0 stands at an edge.
  auto put_cell = [&](std::size_t end) __attribute__((always_inline)) {
    const std::string_view bytes = text.substr(cell_begin, end - cell_begin);
    if (bytes.empty()) return true;
    if (MarkdownInlineWriter::MayHaveSpaceAtEdge(bytes)) [[unlikely]] {
      at = cell_text_.PutEdgedCellAt(at, bytes);
      if (at == nullptr) return false;
      filled += HoldsText(bytes);
    } else {
      at = cell_text_.PutCellAt(at, bytes);
      ++filled;
    }
    column += ascii ? static_cast<uint32_t>(bytes.size()) : owmodel::CodePoints(bytes);
    return true;
  };
  for (const owmodel::ParagraphContent::Stored& piece : row.content.pieces()) {
    switch (piece.kind) {
      case owmodel::PieceKind::kText:
      case owmodel::PieceKind::kMark:
        if (MarkdownInlineWriter::StylesOf(piece.style.attributes) != 0) return false;
        break;
      case owmodel::PieceKind::kTab: {
        if (!put_cell(piece.begin)) return false;
        const owmodel::TabTarget tab = tabs.From(column);
        const uint32_t next = CellAfter(tab, cell);
        column = tab.column;
        at = PutBorders(at, next - cell, /*space=*/true);
        cell = next;
        cell_begin = piece.begin + 1;
        break;
      }
      case owmodel::PieceKind::kLineBreak:
        return false;
    }
  }
  if (!put_cell(text.size())) return false;
  cells.count = cell + 1;
  cells.filled = filled;
  at = PutBorders(at, 1 + std::max(columns_, cells.count) - cells.count, /*space=*/false);
  *at++ = '\n';
  rows_out_.Commit(at);
  return true;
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
