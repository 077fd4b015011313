// The determinant from its definition: a signed sum over all n! permutations.
#ifndef DETCHECK_ARITH_DETERMINANT_H
#define DETCHECK_ARITH_DETERMINANT_H

#include "matrix/matrix_buffer.h"

// Returns the determinant of the square matrix whose order is the column
// count of the shape code, exact modulo 2^32. For an order below MIN_ORDER or
// above MAX_ORDER it writes a refusal line and returns 0.
std::int32_t determinant(const MatrixBuffer& matrix);

// The builds of the determinant's hot loop: PLAIN runs anywhere; each other
// one needs its instruction set, in the compiler and in the processor.
enum class Variant { PLAIN, AVX2, AVX512 };

// The instruction sets of a processor that some build of the hot loop needs.
struct CpuFeatures {
  bool avx;
  bool avx2;
  bool fma;
  bool avx512f;
};

// The features of the processor this runs on. Each is asked for only where
// a build made here needs it, and is false otherwise.
CpuFeatures features_here();

// True when this program has the build `variant`.
bool variant_built(Variant variant);

// True when a processor with the features `cpu` has every instruction set
// that the compiler flag of `variant` lets the compiler use, built or not.
bool runs_on(Variant variant, const CpuFeatures& cpu);

// The widest variant built here that runs on a processor with `cpu`.
Variant widest_variant_for(const CpuFeatures& cpu);

// True when this program has `variant` and this processor can run it.
bool variant_runs_here(Variant variant);

// The widest variant that runs here: the one determinant() uses.
Variant widest_variant_here();

// determinant() with the given variant of the hot loop, or with PLAIN when
// that variant does not run here.
std::int32_t determinant_by(const MatrixBuffer& matrix, Variant variant);

#endif  // DETCHECK_ARITH_DETERMINANT_H
