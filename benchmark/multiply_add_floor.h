// The least time the determinant's products can take: multiply-adds alone.
#ifndef DETCHECK_BENCHMARK_MULTIPLY_ADD_FLOOR_H
#define DETCHECK_BENCHMARK_MULTIPLY_ADD_FLOOR_H

#include <cstdint>

#include "arith/variant.h"

// 12! products for every determinant of order 12.
constexpr std::uint32_t PRODUCTS_12 = 479001600;

// Makes `products` 32-bit multiplications, each added into an accumulator,
// with the instructions of `variant` and every operand in a register, and
// returns the sum of the accumulators. Nothing else is done: no loads, no
// table, no permutation. `variant` must run here.
std::uint32_t multiply_add_floor(Variant variant, std::uint32_t products, std::uint32_t seed);

// The same for each variant; built, like the hot loop, a file each.
std::uint32_t multiply_add_floor_plain(std::uint32_t products, std::uint32_t seed);
std::uint32_t multiply_add_floor_avx2(std::uint32_t products, std::uint32_t seed);
std::uint32_t multiply_add_floor_avx512(std::uint32_t products, std::uint32_t seed);

#endif  // DETCHECK_BENCHMARK_MULTIPLY_ADD_FLOOR_H
