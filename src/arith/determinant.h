// The determinant from its definition: a signed sum over all n! permutations.
#ifndef DETCHECK_ARITH_DETERMINANT_H
#define DETCHECK_ARITH_DETERMINANT_H

#include "arith/variant.h"
#include "matrix/matrix_buffer.h"

// Returns the determinant of the square matrix whose order is the column
// count of the shape code, exact modulo 2^32, with the widest build of the
// hot loop that runs here. For an order below MIN_ORDER or above MAX_ORDER
// it writes a refusal line and returns 0.
std::int32_t determinant(const MatrixBuffer& matrix);

// determinant() with the given build of the hot loop, or with PLAIN when
// that build is not made or does not run here.
std::int32_t determinant_by(const MatrixBuffer& matrix, Variant variant);

#endif  // DETCHECK_ARITH_DETERMINANT_H
