// The determinant in its direct form: the path for orders below the hot loop's.
#ifndef DETCHECK_ARITH_DETERMINANT_DIRECT_H
#define DETCHECK_ARITH_DETERMINANT_DIRECT_H

#include "arith/plain_changes.h"
#include "matrix/matrix_buffer.h"

// The largest order whose terms can be kept one by one: 5! = 120 of them.
constexpr std::int32_t MAX_LISTED_ORDER = 5;
constexpr std::int32_t MAX_LISTED_TERMS = static_cast<std::int32_t>(permutations(MAX_LISTED_ORDER));

// One term of the sum, as the direct form forms it: the column that each
// row takes, the product of those elements (wrapped modulo 2^32), whether
// it was subtracted, and the sum so far, this term included.
struct Term {
  std::int32_t columns[MAX_LISTED_ORDER + 1];  // columns[1..order]
  std::int32_t product;
  bool subtracted;
  std::int32_t sum;
};

// Returns the determinant of a matrix of order 2 to MAX_ORDER, exact modulo
// 2^32: each of the n! steps makes one plain-changes swap and forms its
// product afresh from n elements. Slow, and plainly right: determinant()
// takes it for the orders below TOP_COLUMNS, and the tests and the benchmark
// hold the hot loop up against it. Where `terms` is not null and the order
// is at most MAX_LISTED_ORDER, terms[0..n! - 1] receive the terms in the
// order they are formed; for a larger order `terms` is left alone.
std::int32_t determinant_direct(const MatrixBuffer& matrix, Term* terms);

inline std::int32_t determinant_direct(const MatrixBuffer& matrix) {
  return determinant_direct(matrix, nullptr);
}

#endif  // DETCHECK_ARITH_DETERMINANT_DIRECT_H
