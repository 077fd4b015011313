// Test helper: the determinant by Berkowitz's method, a yardstick that
// shares nothing with the permutation scan.
#ifndef DETCHECK_TESTING_BERKOWITZ_H
#define DETCHECK_TESTING_BERKOWITZ_H

#include <cstdint>

#include "matrix/matrix_buffer.h"

// Returns the determinant of the square matrix of order 1 to MAX_ORDER in
// the buffer (order = shape_order(shape code)), exact modulo 2^32. It uses
// only additions, subtractions and multiplications, each of which wraps, so
// the result is the integer determinant reduced modulo 2^32; O(n^4) steps.
std::int32_t berkowitz_determinant(const MatrixBuffer& matrix);

#endif  // DETCHECK_TESTING_BERKOWITZ_H
