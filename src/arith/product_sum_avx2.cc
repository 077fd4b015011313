// The determinant's hot loop for AVX2; this file is compiled with -mavx2.
#include "arith/product_sum_kernel.h"

namespace {

// One 256-bit register of lanes; 12 accumulators, the lanes, a broadcast
// factor and a product fill 15 of the 16 vector registers. With 8
// accumulators the 12x12 determinant took longer in the benchmark. Vectors
// of 16 lanes, two registers each, make g++ keep the accumulators in memory.
using Lanes8 = std::uint32_t __attribute__((vector_size(32)));
constexpr std::size_t AVX2_ACCUMULATORS = 12;

LaneTables<Lanes8> avx2_lanes;

}  // namespace

std::uint32_t product_sum_avx2(std::int32_t n, const MatrixBuffer& matrix) {
  return sum_over_arrangements<Lanes8, AVX2_ACCUMULATORS>(n, matrix, avx2_lanes);
}
