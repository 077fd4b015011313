// Matrix entry: a square matrix typed in number by number, with prompts.
#ifndef DETCHECK_MATRIX_MATRIX_ENTRY_H
#define DETCHECK_MATRIX_MATRIX_ENTRY_H

#include "matrix/matrix_buffer.h"

// Fills the elements of a square matrix whose order is the column count of
// the shape code in cell 0, then writes END_MARK after them. Before each row
// and each number it writes a prompt line. A read that finds no number
// stores the last number read in this call (0 before the first).
void read_matrix(MatrixBuffer& matrix);

#endif  // DETCHECK_MATRIX_MATRIX_ENTRY_H
