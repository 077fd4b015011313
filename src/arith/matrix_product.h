// The matrix product of two buffers, into a third.
#ifndef DETCHECK_ARITH_MATRIX_PRODUCT_H
#define DETCHECK_ARITH_MATRIX_PRODUCT_H

#include "matrix/matrix_buffer.h"

// Stores left x right, wrapping modulo 2^32, with its shape code and
// END_MARK, into product, which must be a buffer of its own. Returns the
// product's shape code, or writes two error lines, leaves product alone and
// returns 0 when the column count of left differs from the row count of right.
std::int32_t multiply_matrices(const MatrixBuffer& left, const MatrixBuffer& right,
                               MatrixBuffer& product);

#endif  // DETCHECK_ARITH_MATRIX_PRODUCT_H
