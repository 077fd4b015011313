// The determinant's hot loop, built once for each instruction set it can use.
#ifndef DETCHECK_ARITH_PRODUCT_SUM_H
#define DETCHECK_ARITH_PRODUCT_SUM_H

#include <cstdint>

#include "matrix/matrix_buffer.h"

// Columns 1 to TOP_COLUMNS are the top columns, the others the lower ones
// (see product_sum_kernel.h); the hot loop takes orders from TOP_COLUMNS
// to MAX_ORDER.
constexpr std::int32_t TOP_COLUMNS = 5;

// Each returns the determinant modulo 2^32 of the square matrix of order n,
// from TOP_COLUMNS to MAX_ORDER: the signed sum of its n! products, each formed
// by a multiplication of its own. They differ only in the instructions they
// use: product_sum_plain runs anywhere, each other one only where the
// processor has its instruction set.
std::uint32_t product_sum_plain(std::int32_t n, const MatrixBuffer& matrix);
std::uint32_t product_sum_avx2(std::int32_t n, const MatrixBuffer& matrix);
std::uint32_t product_sum_avx512(std::int32_t n, const MatrixBuffer& matrix);

#endif  // DETCHECK_ARITH_PRODUCT_SUM_H
