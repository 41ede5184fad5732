// The first tab stop beyond each column of the ruler in force, so that a tab
// finds its stop with one look-up instead of a search through the stops.
// ParseRuler sets it with the stops.
#ifndef MODULE_DECODER_STOP_INDEX_H
#define MODULE_DECODER_STOP_INDEX_H

#include <cstdint>

namespace owfilter {

// Columns the index has entries for (a stop's column is one byte).
constexpr uint32_t kIndexedColumns = 256;
// Entries past the last column that a 16-byte store may write.
constexpr uint32_t kStopIndexSlack = 16;

struct StopIndex {
  // For a column below limit: an index of TabColumns before which every
  // stop lies at or before that column, so that the search for the first
  // stop beyond the column may start there. For stops in ascending order,
  // as a ruler's first 256 columns give them, it is that stop's index (or
  // TabCount). No stop lies beyond a column at or above limit.
  uint8_t first_beyond[kIndexedColumns + kStopIndexSlack];
  uint32_t limit;
};

}  // namespace owfilter

#endif
