// The determinant: the orders it takes, its form for each, and the build of its hot loop.
#include "arith/determinant.h"

#include "arith/determinant_direct.h"
#include "arith/determinant_order.h"
#include "arith/product_sum.h"
#include "matrix/wrap.h"

namespace {

// The determinant with `variant`, which is built and runs here.
std::int32_t determinant_with(const MatrixBuffer& matrix, Variant variant) {
  const std::int32_t n = shape_order(matrix[0]);
  if (!accept_order(n)) return 0;
  // Below TOP_COLUMNS columns the hot loop has nothing to split, and there
  // are at most 4! products.
  if (n < TOP_COLUMNS) return determinant_direct(matrix);
  return to_int32(variant_entry(variant)(n, matrix));
}

}  // namespace

std::int32_t determinant(const MatrixBuffer& matrix) {
  return determinant_with(matrix, widest_variant_for(features_here()));
}

std::int32_t determinant_by(const MatrixBuffer& matrix, Variant variant) {
  return determinant_with(matrix, variant_runs_here(variant) ? variant : Variant::PLAIN);
}
