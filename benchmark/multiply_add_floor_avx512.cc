// The floor for AVX-512; this file is compiled with -mavx512f.
#include "multiply_add_floor.h"
#include "multiply_add_floor_kernel.h"

std::uint32_t multiply_add_floor_avx512(std::uint32_t products, std::uint32_t seed) {
  // One 512-bit register of lanes, as in the hot loop, and 12 accumulators,
  // as for AVX2: 6 measured the same in the benchmark.
  using Lanes16 = std::uint32_t __attribute__((vector_size(64)));
  constexpr std::size_t AVX512_ACCUMULATORS = 12;
  return floor_loop<Lanes16, AVX512_ACCUMULATORS>(products, seed);
}
