// Test helper: buffers filled from a shape code and a list of elements.
#ifndef DETCHECK_TESTING_TEST_MATRICES_H
#define DETCHECK_TESTING_TEST_MATRICES_H

#include <cstdint>
#include <initializer_list>
#include <random>

#include "matrix/matrix_buffer.h"

// Cells that no routine may read are set to this, so that reading one shows.
constexpr std::int32_t UNUSED_CELL = -123456789;

// Sets the shape code and the elements; every cell after them is UNUSED_CELL.
inline void fill_matrix(MatrixBuffer& matrix, std::int32_t shape,
                        std::initializer_list<std::int32_t> elements) {
  std::int32_t cell = 0;
  matrix[cell++] = shape;
  for (std::int32_t element : elements) matrix[cell++] = element;
  while (cell < MATRIX_CELLS) matrix[cell++] = UNUSED_CELL;
}

// Sets a square matrix of the given order to random 32-bit values, which
// make most products and sums wrap.
inline void fill_random(MatrixBuffer& matrix, std::int32_t order, std::mt19937& random) {
  fill_matrix(matrix, square_shape(order), {});
  std::uniform_int_distribution<std::int32_t> any_value(INT32_MIN, INT32_MAX);
  for (std::int32_t cell = 1; cell <= order * order; ++cell) matrix[cell] = any_value(random);
}

#endif  // DETCHECK_TESTING_TEST_MATRICES_H
