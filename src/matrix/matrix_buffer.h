// The one in-memory form of a matrix: shape code, elements row by row, end mark.
#ifndef DETCHECK_MATRIX_MATRIX_BUFFER_H
#define DETCHECK_MATRIX_MATRIX_BUFFER_H

#include <cstdint>

// Cells in every buffer: cell 0 holds the shape code, cells 1 onward the
// elements row by row, and the cell after the last element the end mark.
constexpr std::int32_t MATRIX_CELLS = 220;

// Written after the last element; no routine reads it or stops at it.
constexpr std::int32_t END_MARK = 0xEFFFFF;

// The largest order the dialogue accepts.
constexpr std::int32_t MAX_ORDER = 12;

// Shape code = rows * SHAPE_BASE + columns; decoded with C++'s truncating
// division, so rows = code / SHAPE_BASE and columns = code % SHAPE_BASE.
constexpr std::int32_t SHAPE_BASE = 100;

// The most elements a buffer holds: all cells but the shape code and the end mark.
constexpr std::int32_t MAX_ELEMENTS = MATRIX_CELLS - 2;

using MatrixBuffer = std::int32_t[MATRIX_CELLS];

// True when a rows x columns matrix, with its end mark, fits in a buffer.
// No rows is an empty matrix, which always fits. A row with no columns
// still counts as one cell, so that no shape, however odd, has a routine
// loop over more rows than a buffer could hold.
constexpr bool fits_in_buffer(std::int32_t rows, std::int32_t columns) {
  return rows <= 0 || rows <= MAX_ELEMENTS / (columns > 0 ? columns : 1);
}

#endif  // DETCHECK_MATRIX_MATRIX_BUFFER_H
