// Berkowitz's method as products of Toeplitz matrices, wrapping as the program does.
#include "testing/berkowitz.h"

#include "matrix/wrap.h"

namespace {

// The characteristic polynomial of a matrix of order r has r + 1 coefficients.
constexpr std::int32_t COEFFICIENTS = MAX_ORDER + 1;

// Element a(i, j), counted from 0, of the matrix of order n, as an unsigned
// value so that every step wraps.
std::uint32_t element(const MatrixBuffer& matrix, std::int32_t n, std::int32_t i, std::int32_t j) {
  return static_cast<std::uint32_t>(matrix[i * n + j + 1]);
}

// Fills column[0..r] with the first column of the Toeplitz matrix that takes
// the polynomial of the leading block of order r - 1 to that of order r
// (see berkowitz_determinant).
void toeplitz_column(const MatrixBuffer& matrix, std::int32_t n, std::int32_t r,
                     std::uint32_t (&column)[COEFFICIENTS]) {
  const auto a = [&matrix, n](std::int32_t i, std::int32_t j) { return element(matrix, n, i, j); };
  const std::int32_t last = r - 1;  // the new row and column
  column[0] = 1;
  column[1] = 0u - a(last, last);
  std::uint32_t power[MAX_ORDER];  // A^k S, from k = 0
  for (std::int32_t i = 0; i < last; ++i) power[i] = a(i, last);
  for (std::int32_t k = 2; k <= r; ++k) {
    std::uint32_t row_times_power = 0;
    for (std::int32_t j = 0; j < last; ++j) row_times_power += a(last, j) * power[j];
    column[k] = 0u - row_times_power;
    std::uint32_t next[MAX_ORDER];
    for (std::int32_t i = 0; i < last; ++i) {
      next[i] = 0;
      for (std::int32_t j = 0; j < last; ++j) next[i] += a(i, j) * power[j];
    }
    for (std::int32_t i = 0; i < last; ++i) power[i] = next[i];
  }
}

}  // namespace

std::int32_t berkowitz_determinant(const MatrixBuffer& matrix) {
  const std::int32_t n = shape_order(matrix[0]);
  if (n < 1 || n > MAX_ORDER) return 0;

  // poly holds the characteristic polynomial det(xI - A_r) of the leading
  // r x r block A_r, highest power first: poly[0] = 1, ..., poly[r] =
  // (-1)^r det(A_r). Going from r - 1 to r multiplies it by a lower
  // triangular Toeplitz matrix whose first column has the r + 1 entries
  //   1, -a(r-1, r-1), -R S, -R A S, -R A^2 S, ..., -R A^(r-2) S,
  // where A = A_(r-1), S its column to the right in A_r (rows 0..r-2 of
  // column r - 1) and R the row below (row r - 1, columns 0..r-2).
  std::uint32_t poly[COEFFICIENTS] = {1};
  for (std::int32_t r = 1; r <= n; ++r) {
    std::uint32_t column[COEFFICIENTS] = {};
    toeplitz_column(matrix, n, r, column);
    // poly := Toeplitz(column) x poly, from the highest index down, so that
    // each entry is replaced only after every entry that needs it.
    for (std::int32_t i = r; i >= 0; --i) {
      std::uint32_t sum = 0;
      for (std::int32_t j = 0; j <= i && j < r; ++j) sum += column[i - j] * poly[j];
      poly[i] = sum;
    }
  }
  // det(A) = (-1)^n poly[n].
  return to_int32(n % 2 == 0 ? poly[n] : 0u - poly[n]);
}
