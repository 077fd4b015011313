// Times the fast and the direct determinant side by side on one 12x12 matrix.
#include <benchmark/benchmark.h>

#include <random>

#include "arith/determinant.h"
#include "arith/determinant_direct.h"
#include "matrix/test_matrices.h"

namespace {

// 12! products for every determinant of order 12.
constexpr double PRODUCTS_12 = 479001600.0;

// Times one form of the determinant on a random 12x12 matrix whose products
// and sums wrap; reports the time per product besides the time per call.
void BM_Determinant(benchmark::State& state, std::int32_t (*form)(const MatrixBuffer&)) {
  MatrixBuffer matrix;
  std::mt19937 random(12);
  fill_random(matrix, MAX_ORDER, random);
  for (auto _ : state) {
    benchmark::DoNotOptimize(matrix);
    benchmark::DoNotOptimize(form(matrix));
  }
  state.counters["time_per_product"] = benchmark::Counter(
      PRODUCTS_12, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_Determinant, fast, determinant)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// About five seconds a call: three calls are enough.
BENCHMARK_CAPTURE(BM_Determinant, direct, determinant_direct)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
