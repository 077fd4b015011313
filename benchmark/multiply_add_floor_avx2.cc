// The floor for AVX2; this file is compiled with -mavx2.
#include "multiply_add_floor.h"
#include "multiply_add_floor_kernel.h"

std::uint32_t multiply_add_floor_avx2(std::uint32_t products, std::uint32_t seed) {
  // One 256-bit register of lanes, as the asm needs, and 12 accumulators,
  // as in the AVX2 hot loop: 8 measured the same in the benchmark.
  using Lanes8 = std::uint32_t __attribute__((vector_size(32)));
  constexpr std::size_t AVX2_ACCUMULATORS = 12;
  return floor_loop<Lanes8, AVX2_ACCUMULATORS>(products, seed);
}
