// The determinant from its definition: a signed sum over all n! permutations.
#ifndef DETCHECK_ARITH_DETERMINANT_H
#define DETCHECK_ARITH_DETERMINANT_H

#include "matrix/matrix_buffer.h"

// Returns the determinant of the square matrix whose order is the column
// count of the shape code, exact modulo 2^32. For an order below 2 or above
// MAX_ORDER it writes a refusal line and returns 0.
std::int32_t determinant(const MatrixBuffer& matrix);

#endif  // DETCHECK_ARITH_DETERMINANT_H
