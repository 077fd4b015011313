// The determinant's hot loop for AVX-512; this file is compiled with -mavx512f.
#include "arith/product_sum_kernel.h"

namespace {

// One 512-bit register of lanes; 24 accumulators, the lanes and a product
// fit in the 32 vector registers, and the top factor is broadcast from
// memory by the multiplication itself. 20 and 30 accumulators measured the
// same, within 2%, in the benchmark.
using Lanes16 = std::uint32_t __attribute__((vector_size(64)));
constexpr std::size_t AVX512_ACCUMULATORS = 24;

LaneTables<Lanes16> avx512_lanes;

}  // namespace

std::uint32_t product_sum_avx512(std::int32_t n, const MatrixBuffer& matrix) {
  return sum_over_arrangements<Lanes16, AVX512_ACCUMULATORS>(n, matrix, avx512_lanes);
}
