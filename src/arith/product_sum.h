// The determinant's hot loop, built once for each instruction set it can use.
#ifndef DETCHECK_ARITH_PRODUCT_SUM_H
#define DETCHECK_ARITH_PRODUCT_SUM_H

#include <cstdint>

#include "matrix/matrix_buffer.h"

// Columns 1 to TOP_COLUMNS are the top columns, the others the lower ones
// (see product_sum_kernel.h); the hot loop takes orders from TOP_COLUMNS
// to MAX_ORDER.
constexpr std::int32_t TOP_COLUMNS = 5;
// Row and column numbers 0 to MAX_ORDER + 1: a bound on either side.
constexpr std::int32_t ROW_BOUNDS = MAX_ORDER + 2;

// The matrix's elements as unsigned values, indexed from 1 like the rows.
using Elements = std::uint32_t[ROW_BOUNDS][ROW_BOUNDS];

// Each returns the determinant modulo 2^32 of the matrix of order n, from
// TOP_COLUMNS to MAX_ORDER: the signed sum of its n! products, each formed
// by a multiplication of its own. They differ only in the instructions they
// use: sum_products_plain runs anywhere, each other one only where the
// processor has its instruction set.
std::uint32_t sum_products_plain(std::int32_t n, const Elements& elements);
std::uint32_t sum_products_avx2(std::int32_t n, const Elements& elements);
std::uint32_t sum_products_avx512(std::int32_t n, const Elements& elements);

#endif  // DETCHECK_ARITH_PRODUCT_SUM_H
