// Consecutive tab-separated lines that share their ruler, written as one
// GitHub table. Each row is a paragraph with a tab and no soft line end;
// its cells are the text between its tabs, and the text after a tab goes
// to the column of the stop that tab reaches (the column after the
// previous cell when it reaches none), so that rows line up as the ruler
// laid them out. The header row is left empty: the document does not say
// that its first line heads the columns.
//
// A run becomes a table when it has two rows or more and one of them fills
// two cells or more; otherwise its rows are written as paragraphs. Rows
// are held until the run ends, at most kMaxRows of them or kMaxBytes of
// text: a longer run is written as several tables.
#ifndef OWRENDER_MARKDOWN_TABLE_RUN_H
#define OWRENDER_MARKDOWN_TABLE_RUN_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "markdown/block_writer.h"
#include "owmodel/paragraph.h"

namespace owrender {

class TableRun {
 public:
  static constexpr std::size_t kMaxRows = 256;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  // Whether the paragraph can be a row of some table.
  static bool IsRow(const owmodel::Paragraph& paragraph);
  // Whether the row may join the run held: none is held, or there is room
  // and it has the run's ruler and region.
  bool Accepts(const owmodel::Paragraph& row) const;
  // Takes a row's content, leaving the paragraph empty.
  void Add(owmodel::Paragraph& row);
  // Writes the rows held, as a table or as paragraphs, and lets them go.
  void Flush(MarkdownBlockWriter& writer);

 private:
  struct Row {
    owmodel::Paragraph paragraph;
    std::vector<uint32_t> tab_cells;  // the cell each tab leads to
    uint32_t cells = 0;               // one more than its tabs reach
    uint32_t filled = 0;              // cells that hold more than whitespace
  };
  void WriteTable(MarkdownBlockWriter& writer, uint32_t columns);
  static void WriteRow(MarkdownBlockWriter& writer, const Row& row, uint32_t columns);

  std::vector<Row> rows_;  // the first count_ are the run; the rest keep their buffers
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace owrender

#endif  // OWRENDER_MARKDOWN_TABLE_RUN_H
