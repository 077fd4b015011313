// The determinant from its definition: a signed sum over all n! permutations.
#ifndef DETCHECK_ARITH_DETERMINANT_H
#define DETCHECK_ARITH_DETERMINANT_H

#include "matrix/matrix_buffer.h"

// Returns the determinant of the square matrix whose order is the column
// count of the shape code, exact modulo 2^32. For an order below 2 or above
// MAX_ORDER it writes a refusal line and returns 0.
std::int32_t determinant(const MatrixBuffer& matrix);

// The builds of the determinant's hot loop: PLAIN runs anywhere; each other
// one needs its instruction set, in the compiler and in the processor.
enum class Variant { PLAIN, AVX2, AVX512 };

// True when this program has `variant` and this processor can run it.
bool variant_runs_here(Variant variant);

// The widest variant that runs here: the one determinant() uses.
Variant widest_variant_here();

// determinant() with the given variant of the hot loop, or with PLAIN when
// that variant does not run here.
std::int32_t determinant_by(const MatrixBuffer& matrix, Variant variant);

#endif  // DETCHECK_ARITH_DETERMINANT_H
