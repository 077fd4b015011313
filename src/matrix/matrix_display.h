// Matrix display: a matrix as a table of right-aligned columns.
#ifndef DETCHECK_MATRIX_MATRIX_DISPLAY_H
#define DETCHECK_MATRIX_MATRIX_DISPLAY_H

#include "matrix/matrix_buffer.h"

// Writes the matrix one line per row, every element right-aligned in a field
// two characters wider than the digits of the largest magnitude.
void print_matrix(const MatrixBuffer& matrix);

#endif  // DETCHECK_MATRIX_MATRIX_DISPLAY_H
