// The working that --terms shows: every term of a determinant, and the identity.
#ifndef DETCHECK_DIALOGUE_WORKING_H
#define DETCHECK_DIALOGUE_WORKING_H

#include <cstdint>

#include "matrix/matrix_buffer.h"

// The line that opens every list of terms.
constexpr char TERMS_HEADING[] =
    "Terms in plain-changes order (each swaps two neighbouring columns, so the signs alternate):";

// Writes the terms of the matrix's determinant, as the direct form forms
// them: for an order up to MAX_LISTED_ORDER one line each, with its sign,
// the column each row takes, the factors, the product and the sum so far;
// for a larger one only how many there are. Writes nothing for an order
// the determinant refuses.
void print_terms(const MatrixBuffer& matrix);

// Writes one line saying whether det(AB) = det(A) x det(B) held in 32 bits:
// `product_value` is det(AB), `first_value` and `second_value` the others.
void print_identity(std::int32_t first_value, std::int32_t second_value,
                    std::int32_t product_value);

// True when the exact product of the given factors lies in the signed 32-bit
// range, so that the wrapped product is the true one.
bool product_fits(const std::int32_t* factors, std::int32_t count);

#endif  // DETCHECK_DIALOGUE_WORKING_H
