// Times the determinant on one 12x12 matrix beside its floor and its direct form.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "arith/determinant.h"
#include "arith/determinant_direct.h"
#include "matrix/wrap.h"
#include "multiply_add_floor.h"
#include "testing/test_matrices.h"

namespace {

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
  return to_int32(multiply_add_floor(widest_variant_for(features_here()), PRODUCTS_12, seed));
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
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    benchmark::DoNotOptimize(matrix);
    benchmark::DoNotOptimize(form(matrix));
  }
  state.counters["time_per_product"] = benchmark::Counter(
      static_cast<double>(PRODUCTS_12),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// How long each case runs, in seconds or calls: long enough to measure, or
// with --brief just long enough to show that every case still runs.
struct Lengths {
  double seconds;          // the fast form and its floor
  std::int64_t calls;      // the direct form, about five seconds a call
  double variant_seconds;  // each build of the hot loop and its floor
};
constexpr Lengths MEASURE = {2.0, 3, 0.5};
constexpr Lengths BRIEF = {0.01, 1, 0.01};

// Registers every case, timed as `lengths` says.
void register_cases(const Lengths& lengths) {
  using Form = std::int32_t (*)(const MatrixBuffer&);
  // The fast form as the program runs it, its floor, and the direct form.
  benchmark::RegisterBenchmark("BM_Determinant/fast", BM_Determinant, Form{determinant},
                               Variant::PLAIN)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(lengths.seconds);
  benchmark::RegisterBenchmark("BM_Determinant/floor", BM_Determinant, Form{floor_here},
                               Variant::PLAIN)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(lengths.seconds);
  benchmark::RegisterBenchmark("BM_Determinant/direct", BM_Determinant, Form{determinant_direct},
                               Variant::PLAIN)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(lengths.calls);

  // Each build of the fast form's hot loop, beside the floor for its instructions.
  struct Build {
    const char* name;
    Form form;
    Form floor;
    Variant variant;
  };
  const Build BUILDS[] = {
      {"plain", determinant_with<Variant::PLAIN>, floor_by<Variant::PLAIN>, Variant::PLAIN},
      {"avx2", determinant_with<Variant::AVX2>, floor_by<Variant::AVX2>, Variant::AVX2},
      {"avx512", determinant_with<Variant::AVX512>, floor_by<Variant::AVX512>, Variant::AVX512},
  };
  for (const Build& b : BUILDS) {
    const std::string name = std::string("BM_Determinant/") + b.name;
    benchmark::RegisterBenchmark(name.c_str(), BM_Determinant, b.form, b.variant)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(lengths.variant_seconds);
    benchmark::RegisterBenchmark((name + "_floor").c_str(), BM_Determinant, b.floor, b.variant)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(lengths.variant_seconds);
  }
}

}  // namespace

// Google Benchmark's options, and --brief: every case once or twice.
int main(int argc, char** argv) {
  Lengths lengths = MEASURE;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--brief") {
      lengths = BRIEF;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  register_cases(lengths);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
