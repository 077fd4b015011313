// The floor for the plain variant, and the choice among the variants.
#include "multiply_add_floor.h"

#include "multiply_add_floor_kernel.h"

std::uint32_t multiply_add_floor_plain(std::uint32_t products, std::uint32_t seed) {
#if defined(__wasm__)
  // Sixteen lanes, four of WebAssembly's 128-bit vectors, and two
  // accumulators, as the hot loop has them there: eight i32x4.mul and
  // eight i32x4.add a round, for 32 products. Eight lanes and four
  // accumulators measured the same under Node; four lanes and six, 15%
  // slower, the loop's own cost being shared among fewer products.
  using WasmLanes = std::uint32_t __attribute__((vector_size(64)));
  constexpr std::size_t WASM_ACCUMULATORS = 2;
  return floor_loop_from_memory<WasmLanes, WASM_ACCUMULATORS>(products, seed);
#else
  // Four lanes of the baseline's vectors, as the plain hot loop has them
  // (this file needs GCC or Clang for its asm), and 6 accumulators: 8
  // measured the same in the benchmark.
  using PlainLanes = std::uint32_t __attribute__((vector_size(16)));
  constexpr std::size_t PLAIN_ACCUMULATORS = 6;
  return floor_loop<PlainLanes, PLAIN_ACCUMULATORS>(products, seed);
#endif
}

std::uint32_t multiply_add_floor(Variant variant, std::uint32_t products, std::uint32_t seed) {
  switch (variant) {
#if defined(DETCHECK_HAVE_AVX2)
    case Variant::AVX2:
      return multiply_add_floor_avx2(products, seed);
#endif
#if defined(DETCHECK_HAVE_AVX512)
    case Variant::AVX512:
      return multiply_add_floor_avx512(products, seed);
#endif
    default:
      return multiply_add_floor_plain(products, seed);
  }
}
