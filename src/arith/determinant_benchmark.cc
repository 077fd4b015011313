// Times the fast and the direct determinant side by side on one 12x12 matrix.
#include <benchmark/benchmark.h>

#include <random>

#include "arith/determinant.h"
#include "arith/determinant_direct.h"
#include "matrix/test_matrices.h"

namespace {

// 12! products for every determinant of order 12.
constexpr double PRODUCTS_12 = 479001600.0;

void fill_benchmark_matrix(MatrixBuffer& matrix) {
  std::mt19937 random(12);
  fill_random(matrix, MAX_ORDER, random);
}

void BM_DeterminantFast(benchmark::State& state) {
  MatrixBuffer matrix;
  fill_benchmark_matrix(matrix);
  for (auto _ : state) {
    benchmark::DoNotOptimize(matrix);
    benchmark::DoNotOptimize(determinant(matrix));
  }
  state.counters["time_per_product"] = benchmark::Counter(
      PRODUCTS_12, benchmark::Counter::kIsIterationInvariantRate |
                              benchmark::Counter::kInvert);
}

void BM_DeterminantDirect(benchmark::State& state) {
  MatrixBuffer matrix;
  fill_benchmark_matrix(matrix);
  for (auto _ : state) {
    benchmark::DoNotOptimize(matrix);
    benchmark::DoNotOptimize(determinant_direct(matrix));
  }
  state.counters["time_per_product"] = benchmark::Counter(
      PRODUCTS_12, benchmark::Counter::kIsIterationInvariantRate |
                              benchmark::Counter::kInvert);
}

BENCHMARK(BM_DeterminantFast)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeterminantDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
