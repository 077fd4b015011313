// The floor's loop, written once over the type that holds its lanes.
//
// Included only by the multiply_add_floor*.cc files, each compiled for its
// own instruction set; everything here has internal linkage.
#ifndef DETCHECK_BENCHMARK_MULTIPLY_ADD_FLOOR_KERNEL_H
#define DETCHECK_BENCHMARK_MULTIPLY_ADD_FLOOR_KERNEL_H

#include <cstdint>
#include <cstring>
#include <utility>

// NOLINTNEXTLINE(cert-dcl59-cpp): each build of the floor has a copy of its own.
namespace {

// Adds lanes x factors[k] into sums[k] for every k in K, as a fold so that
// the accumulators stay in registers at any optimisation level.
template <typename V, std::size_t... K>
void multiply_add_each(V (&sums)[sizeof...(K)], const V& lanes, const V (&factors)[sizeof...(K)],
                       std::index_sequence<K...> /*accumulators*/) {
  ((sums[K] += lanes * factors[K]), ...);
}

// Sets each accumulator's factor from `seed`, a different one for each, and
// the accumulators to 0.
template <typename V, std::size_t ACCUMULATORS>
void start_accumulators(V (&factors)[ACCUMULATORS], V (&sums)[ACCUMULATORS], std::uint32_t seed) {
  for (std::size_t k = 0; k < ACCUMULATORS; ++k) {
    factors[k] = V{} + (seed + static_cast<std::uint32_t>(k));
    sums[k] = V{};
  }
}

// The sum of every lane of every accumulator.
template <typename V, std::size_t ACCUMULATORS>
std::uint32_t lane_total(const V (&sums)[ACCUMULATORS]) {
  constexpr std::uint32_t LANES = sizeof(V) / sizeof(std::uint32_t);
  std::uint32_t total = 0;
  for (const V& sum : sums) {
    std::uint32_t values[LANES];
    std::memcpy(values, &sum, sizeof(V));
    for (std::uint32_t lane = 0; lane < LANES; ++lane) total += values[lane];
  }
  return total;
}

// Makes `products` multiply-adds on lanes V (std::uint32_t, or a vector of
// them) into ACCUMULATORS accumulators, and returns the sum of every lane of
// every accumulator. Each file chooses the number of accumulators that
// makes its loop fastest.
template <typename V, std::size_t ACCUMULATORS>
std::uint32_t floor_loop(std::uint32_t products, std::uint32_t seed) {
  constexpr std::uint32_t LANES = sizeof(V) / sizeof(std::uint32_t);
  V factors[ACCUMULATORS];
  V sums[ACCUMULATORS];
  start_accumulators(factors, sums, seed);
  V lanes = V{} + seed;
  for (std::uint32_t round = products / (LANES * ACCUMULATORS); round > 0; --round) {
    // The empty asm says that `lanes` may have changed in its register, so
    // the products cannot be hoisted out of the loop; it costs nothing.
    if constexpr (LANES == 1) {
      __asm__ volatile("" : "+r"(lanes));
    } else {
#if defined(__x86_64__) || defined(__i386__)
      __asm__ volatile("" : "+x"(lanes));  // an SSE or AVX register
#elif defined(__aarch64__)
      __asm__ volatile("" : "+w"(lanes));  // a NEON register
#else
      __asm__ volatile("" : "+m"(lanes));  // any other processor: through memory
#endif
    }
    multiply_add_each(sums, lanes, factors, std::make_index_sequence<ACCUMULATORS>());
  }
  return lane_total(sums);
}

#if defined(__wasm__)
// The same for WebAssembly, whose engine compiles the module again: an empty
// asm has no instruction left by then, and the engine would be free to
// hoist the products. Each round's lanes are read instead from a ring of
// vectors in memory, which no compiler can see into: loads, as the hot loop
// has, and no arithmetic beside the multiply-adds.
//
// That the loop holds its multiplies shows in two disassemblies: the
// module's, `wasm-dis detcheck_wasm_benchmark.wasm` (binaryen), where the
// loop has an i32x4.mul and an i32x4.add for each accumulator and each
// 128-bit part of the lanes; and V8's, `node --print-wasm-code` on a script
// that calls floor_12 a few times, where TurboFan's code for the loop holds
// as many vpmulld and vpaddd, every operand in a register and nothing
// stored.
template <typename V, std::size_t ACCUMULATORS>
std::uint32_t floor_loop_from_memory(std::uint32_t products, std::uint32_t seed) {
  constexpr std::uint32_t LANES = sizeof(V) / sizeof(std::uint32_t);
  constexpr std::uint32_t RING = 64;  // a power of two, so that % is an and
  static V ring[RING];
  for (std::uint32_t r = 0; r < RING; ++r) ring[r] = V{} + (seed ^ r);
  V factors[ACCUMULATORS];
  V sums[ACCUMULATORS];
  start_accumulators(factors, sums, seed);
  // One round a pass, as written: unrolled, the compiler adds two rounds'
  // lanes and multiplies their sum, one product where there were two.
#pragma clang loop unroll(disable)
  for (std::uint32_t round = products / (LANES * ACCUMULATORS); round > 0; --round) {
    multiply_add_each(sums, ring[round % RING], factors, std::make_index_sequence<ACCUMULATORS>());
  }
  return lane_total(sums);
}
#endif

}  // namespace

#endif  // DETCHECK_BENCHMARK_MULTIPLY_ADD_FLOOR_KERNEL_H
