// Times the determinant on one 12x12 matrix beside its floor and its direct form.
#include <benchmark/benchmark.h>

#include <random>

#include "arith/determinant.h"
#include "arith/determinant_direct.h"
#include "matrix/wrap.h"
#include "multiply_add_floor.h"
#include "testing/test_matrices.h"

namespace {

// 12! products for every determinant of order 12.
constexpr std::uint32_t PRODUCTS_12 = 479001600;

// The floor as a form of the determinant: as many multiply-adds as a 12x12
// determinant has products, with the instructions of `variant`.
template <Variant variant>
std::int32_t floor_by(const MatrixBuffer& matrix) {
  const std::uint32_t seed = static_cast<std::uint32_t>(matrix[1]);
  return to_int32(multiply_add_floor(variant, PRODUCTS_12, seed));
}

// The floor at the widest width this processor has.
std::int32_t floor_here(const MatrixBuffer& matrix) {
  const std::uint32_t seed = static_cast<std::uint32_t>(matrix[1]);
  return to_int32(multiply_add_floor(widest_variant_here(), PRODUCTS_12, seed));
}

// The fast form with one build of its hot loop.
template <Variant variant>
std::int32_t determinant_with(const MatrixBuffer& matrix) {
  return determinant_by(matrix, variant);
}

// Times one form of the determinant on a random 12x12 matrix whose products
// and sums wrap; reports the time per product besides the time per call.
// Skipped when the form needs a variant that cannot run here.
void BM_Determinant(benchmark::State& state, std::int32_t (*form)(const MatrixBuffer&),
                    Variant needs) {
  if (!variant_runs_here(needs)) {
    state.SkipWithError("not built, or this processor lacks its instructions");
    return;
  }
  MatrixBuffer matrix;
  std::mt19937 random(12);
  fill_random(matrix, MAX_ORDER, random);
  for (auto _ : state) {
    benchmark::DoNotOptimize(matrix);
    benchmark::DoNotOptimize(form(matrix));
  }
  state.counters["time_per_product"] = benchmark::Counter(
      static_cast<double>(PRODUCTS_12),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The fast form as the program runs it, its floor, and the direct form.
BENCHMARK_CAPTURE(BM_Determinant, fast, determinant, Variant::PLAIN)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Determinant, floor, floor_here, Variant::PLAIN)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
// About five seconds a call: three calls are enough.
BENCHMARK_CAPTURE(BM_Determinant, direct, determinant_direct, Variant::PLAIN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Each build of the fast form's hot loop, beside the floor for its instructions.
BENCHMARK_CAPTURE(BM_Determinant, plain, determinant_with<Variant::PLAIN>, Variant::PLAIN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Determinant, plain_floor, floor_by<Variant::PLAIN>, Variant::PLAIN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Determinant, avx2, determinant_with<Variant::AVX2>, Variant::AVX2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Determinant, avx2_floor, floor_by<Variant::AVX2>, Variant::AVX2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Determinant, avx512, determinant_with<Variant::AVX512>, Variant::AVX512)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Determinant, avx512_floor, floor_by<Variant::AVX512>, Variant::AVX512)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
