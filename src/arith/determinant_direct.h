// The determinant in its direct form: the path for orders below the hot loop's.
#ifndef DETCHECK_ARITH_DETERMINANT_DIRECT_H
#define DETCHECK_ARITH_DETERMINANT_DIRECT_H

#include "matrix/matrix_buffer.h"

// Returns the determinant of a matrix of order 2 to MAX_ORDER, exact modulo
// 2^32: each of the n! steps makes one plain-changes swap and forms its
// product afresh from n elements. Slow, and plainly right: determinant()
// takes it for the orders below TOP_COLUMNS, and the tests and the benchmark
// hold the hot loop up against it.
std::int32_t determinant_direct(const MatrixBuffer& matrix);

#endif  // DETCHECK_ARITH_DETERMINANT_DIRECT_H
