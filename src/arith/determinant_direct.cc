// The direct form: each permutation by one swap, its product formed afresh.
#include "arith/determinant_direct.h"

#include "matrix/wrap.h"

std::int32_t determinant_direct(const MatrixBuffer& matrix, Term* terms) {
  const std::int32_t n = shape_order(matrix[0]);
  // A list longer than the caller's room for MAX_LISTED_TERMS is never kept.
  if (n > MAX_LISTED_ORDER) terms = nullptr;
  LevelArray counter;
  LevelArray direction;
  start_plain_changes(counter, direction);
  std::int32_t perm[PERM_SLOTS];
  for (std::int32_t i = 0; i < PERM_SLOTS; ++i) perm[i] = i;

  // All arithmetic is unsigned so that it wraps modulo 2^32; 12! still fits.
  std::uint32_t steps_left = static_cast<std::uint32_t>(permutations(n));

  // Every step is one swap, so the signs alternate; the first permutation
  // after the identity is odd, hence subtracted, and the identity comes last.
  std::uint32_t sum = 0;
  bool subtract_next = true;
  for (; steps_left != 0; --steps_left) {
    apply_next_swap(counter, direction, n, perm);
    std::uint32_t product = 1;
    for (std::int32_t i = 1; i <= n; ++i) {
      product *= static_cast<std::uint32_t>(matrix[(i - 1) * n + perm[i]]);
    }
    sum = subtract_next ? sum - product : sum + product;
    if (terms != nullptr) {
      Term& term = *terms++;
      for (std::int32_t i = 1; i <= n; ++i) term.columns[i] = perm[i];
      term.product = to_int32(product);
      term.subtracted = subtract_next;
      term.sum = to_int32(sum);
    }
    subtract_next = !subtract_next;
  }
  return to_int32(sum);
}
