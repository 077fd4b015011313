// The WebAssembly benchmark's module: the determinant of a 12x12 matrix and
// its floor, exported for benchmark/wasm_benchmark.mjs to time in each engine.
//
// Built only for WASI, as a reactor: the engine's host calls its exports.
// It imports only the C library's stream calls, linked in but never made.
#include <cstdint>
#include <random>

#include "arith/determinant.h"
#include "matrix/wrap.h"
#include "multiply_add_floor.h"
#include "testing/test_matrices.h"

namespace {

// The native benchmark's matrix, random 32-bit values so that the products
// and sums wrap; filled by _initialize, which the host calls first.
MatrixBuffer matrix;

bool filled = [] {
  std::mt19937 random(12);
  fill_random(matrix, MAX_ORDER, random);
  return true;
}();

}  // namespace

// The determinant as the program computes it, by the plain build of the hot
// loop, the only one WebAssembly has.
extern "C" __attribute__((export_name("determinant_12"))) std::int32_t determinant_12() {
  return determinant(matrix);
}

// As many multiply-adds as determinant_12 forms products, with the hot
// loop's lanes and accumulators; `seed` keeps the engine from knowing the
// factors.
extern "C" __attribute__((export_name("floor_12"))) std::int32_t floor_12(std::uint32_t seed) {
  return to_int32(multiply_add_floor_plain(PRODUCTS_12, seed));
}
