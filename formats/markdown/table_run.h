// Consecutive tab-separated lines that share their ruler, written as one
// GitHub table. Each row is a paragraph with a tab and no soft line end;
// its cells are the text between its tabs, and the text after a tab goes
// to the column of the stop that tab reaches (the column after the
// previous cell when it reaches none), so that rows line up as the ruler
// laid them out. The header row is left empty: the document does not say
// that its first line heads the columns.
//
// A run becomes a table when it has two rows or more and one of them fills
// two cells or more; otherwise its rows are written as paragraphs. From the
// second row on, each row is written into cells as it comes, into memory,
// since the table's header holds a cell per column of its widest row; a row
// is also held as a paragraph only until the run is known to be a table. A run holds at
// most kMaxRows rows or kMaxBytes of text: a longer one is written as several tables.
#ifndef OWRENDER_MARKDOWN_TABLE_RUN_H
#define OWRENDER_MARKDOWN_TABLE_RUN_H

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "markdown/block_writer.h"
#include "markdown/inline_writer.h"
#include "owmodel/paragraph.h"
#include "shared/output_buffer.h"

namespace owrender {

class TableRun {
 public:
  static constexpr std::size_t kMaxRows = 256;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  TableRun() : rows_out_(rows_text_), cell_text_(rows_out_) {}

  // Whether the paragraph can be a row of some table.
  static bool IsRow(const owmodel::Paragraph& paragraph);
  // Whether the row may join the run held: none is held, or there is room
  // and it has the run's ruler and region.
  bool Accepts(const owmodel::Paragraph& row) const;
  // Takes a row, leaving the paragraph empty when it is held.
  void Add(owmodel::Paragraph& row);
  // Writes the rows held, as a table or as paragraphs, and lets them go.
  void Flush(MarkdownBlockWriter& writer);

 private:
  struct Cells {
    uint32_t count = 0;   // one more than its tabs reach
    uint32_t filled = 0;  // cells that hold more than whitespace
  };
  // Writes the row's cells, `| a | b |` and a newline, into rows_text_.
  Cells WriteCells(const owmodel::Paragraph& row);
  // The same for the common row, in one pass over its stored pieces: every
  // piece is text or a mark in no style Markdown shows, or a tab, on an
  // ascending ruler, and no cell has a U+00A0 at its edges. Returns false,
  // having written nothing, for any other row.
  bool WritePlainCells(const owmodel::Paragraph& row, Cells& cells);
  void AddCells(const owmodel::Paragraph& row);
  void Hold(owmodel::Paragraph& row);
  void ReleaseHeld();
  void WriteTable(MarkdownBlockWriter& writer);

  owmodel::Region region_ = owmodel::Region::kBody;  // of the run's rows
  std::vector<uint32_t> tab_stops_;                  // their ruler
  std::size_t count_ = 0;                            // rows in the run
  std::size_t bytes_ = 0;                            // their text
  bool wide_row_ = false;                            // a row fills two cells or more
  bool table_ = false;                               // and there are two rows or more
  bool ascending_ruler_ = false;                     // their ruler's stops ascend
  uint32_t columns_ = 0;                             // the most cells of a row
  std::vector<uint32_t> row_cells_;                  // each row's cells, as padded
  std::ostringstream rows_text_;                     // the rows' cells, a line each
  OutputBuffer rows_out_;                            // gathers for rows_text_
  MarkdownInlineWriter cell_text_;                   // writes into rows_out_
  // The rows until the run is a table; the first held_ are in use, the
  // rest keep their buffers.
  std::vector<owmodel::Paragraph> held_rows_;
  std::size_t held_ = 0;
};

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_TABLE_RUN_H
