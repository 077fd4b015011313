// The orders the determinant takes, and its refusal of the others.
#ifndef DETCHECK_ARITH_DETERMINANT_ORDER_H
#define DETCHECK_ARITH_DETERMINANT_ORDER_H

#include <cstdint>

#include "matrix/matrix_buffer.h"

// The smallest order with a determinant to compute; MAX_ORDER is the largest.
constexpr std::int32_t MIN_ORDER = 2;

// Returns true for an order from MIN_ORDER to MAX_ORDER; for any other one
// writes the refusal line and returns false.
bool accept_order(std::int32_t order);

#endif  // DETCHECK_ARITH_DETERMINANT_ORDER_H
