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

// Shape code = rows * SHAPE_BASE + columns, in cell 0 of every buffer.
constexpr std::int32_t SHAPE_BASE = 100;

// The rows and the columns a shape code gives. They decode with C++'s
// truncating division, so a negative code gives negative rows and columns.
constexpr std::int32_t shape_rows(std::int32_t shape) { return shape / SHAPE_BASE; }
constexpr std::int32_t shape_columns(std::int32_t shape) { return shape % SHAPE_BASE; }

// The order of a square matrix: the routines for square matrices take it
// from the columns alone.
constexpr std::int32_t shape_order(std::int32_t shape) { return shape_columns(shape); }

// The shape code of a square matrix of the given order, which must keep
// order * (SHAPE_BASE + 1) within 32 bits.
constexpr std::int32_t square_shape(std::int32_t order) { return order * (SHAPE_BASE + 1); }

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
