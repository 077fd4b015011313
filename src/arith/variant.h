// The builds of the determinant's hot loop, and which of them a processor runs.
#ifndef DETCHECK_ARITH_VARIANT_H
#define DETCHECK_ARITH_VARIANT_H

#include <cstdint>

#include "matrix/matrix_buffer.h"

// The builds of the hot loop: PLAIN runs anywhere; each other one needs its
// instruction set, in the compiler and in the processor.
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

// A build's entry point: one of the product_sum_ functions of product_sum.h.
using ProductSum = std::uint32_t (*)(std::int32_t n, const MatrixBuffer& matrix);

// The entry point of `variant`, which must be built.
ProductSum variant_entry(Variant variant);

// True when a processor with the features `cpu` has every instruction set
// that the compiler flag of `variant` lets the compiler use, built or not.
bool runs_on(Variant variant, const CpuFeatures& cpu);

// The widest variant that is built here and runs on a processor with `cpu`.
Variant widest_variant_for(const CpuFeatures& cpu);

// True when this program has `variant` and this processor can run it.
bool variant_runs_here(Variant variant);

#endif  // DETCHECK_ARITH_VARIANT_H
