// The working laid out: each term's line in columns wide enough for the widest entry.
#include "dialogue/working.h"

#include <cstdio>

#include "arith/determinant_direct.h"
#include "arith/determinant_order.h"
#include "matrix/console.h"
#include "matrix/wrap.h"

namespace {

// The characters "%d" writes for a value.
std::int32_t decimal_width(std::int32_t value) {
  return static_cast<std::int32_t>(std::snprintf(nullptr, 0, "%d", value));
}

// The widths that line the terms up in columns.
struct Widths {
  std::int32_t number;
  std::int32_t factor;
  std::int32_t product;
  std::int32_t sum;
};

// Each column as wide as its widest entry; every element may be a factor.
Widths widths_of(const MatrixBuffer& matrix, std::int32_t n, const Term* terms,
                 std::int32_t count) {
  Widths widths{decimal_width(count), 0, 0, 0};
  for (std::int32_t cell = 1; cell <= n * n; ++cell) {
    const std::int32_t width = decimal_width(matrix[cell]);
    if (width > widths.factor) widths.factor = width;
  }
  for (std::int32_t t = 0; t < count; ++t) {
    const std::int32_t product = decimal_width(terms[t].product);
    const std::int32_t sum = decimal_width(terms[t].sum);
    if (product > widths.product) widths.product = product;
    if (sum > widths.sum) widths.sum = sum;
  }
  return widths;
}

}  // namespace

bool product_fits(const std::int32_t* factors, std::int32_t count) {
  // Past 2^31 in magnitude, a product of non-zero integers never comes back
  // into the range, so the magnitude is capped at 2^32 and cannot overflow
  // 64 bits: 2^32 times 2^31 is below 2^64.
  constexpr std::uint64_t CAP = std::uint64_t{1} << 32;
  constexpr std::uint64_t EDGE = std::uint64_t{1} << 31;
  std::uint64_t magnitude = 1;
  bool negative = false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t factor = factors[i];
    if (factor == 0) return true;
    negative = negative != (factor < 0);
    magnitude *= static_cast<std::uint64_t>(factor < 0 ? -factor : factor);
    if (magnitude > CAP) magnitude = CAP;
  }
  // -2^31 is in the range, +2^31 is not.
  return magnitude < EDGE || (magnitude == EDGE && negative);
}

void print_terms(const MatrixBuffer& matrix) {
  const std::int32_t n = shape_order(matrix[0]);
  if (n < MIN_ORDER || n > MAX_ORDER) return;
  write_line(TERMS_HEADING);
  const auto count = static_cast<std::int32_t>(permutations(n));
  if (n > MAX_LISTED_ORDER) {
    write_formatted("%d terms were summed, too many to list: terms are listed up to %dx%d.\n",
                    count, MAX_LISTED_ORDER, MAX_LISTED_ORDER);
    return;
  }
  Term terms[MAX_LISTED_TERMS];
  determinant_direct(matrix, terms);

  bool any_wrapped = false;
  bool wrapped[MAX_LISTED_TERMS];
  for (std::int32_t t = 0; t < count; ++t) {
    std::int32_t factors[MAX_LISTED_ORDER];
    for (std::int32_t i = 1; i <= n; ++i)
      factors[i - 1] = matrix[(i - 1) * n + terms[t].columns[i]];
    wrapped[t] = !product_fits(factors, n);
    any_wrapped = any_wrapped || wrapped[t];
  }
  const Widths widths = widths_of(matrix, n, terms, count);
  for (std::int32_t t = 0; t < count; ++t) {
    const Term& term = terms[t];
    write_formatted("%*d %c columns", widths.number, t + 1, term.subtracted ? '-' : '+');
    for (std::int32_t i = 1; i <= n; ++i) write_formatted(" %d", term.columns[i]);
    write_text(":");
    for (std::int32_t i = 1; i <= n; ++i) {
      write_formatted("%s%*d", i == 1 ? " " : " x ", widths.factor,
                      matrix[(i - 1) * n + term.columns[i]]);
    }
    // The mark, or blanks as wide after the comma, keeps the sums in one column.
    const char* after_product = !any_wrapped ? "," : wrapped[t] ? " wrapped," : ",        ";
    write_formatted(" = %*d%s sum %*d\n", widths.product, term.product, after_product, widths.sum,
                    term.sum);
  }
  if (any_wrapped) {
    write_line(
        "wrapped: the true product is outside the 32-bit range; it is shown, as every number "
        "here, modulo 2^32.");
  }
}

void print_identity(std::int32_t first_value, std::int32_t second_value,
                    std::int32_t product_value) {
  const std::int32_t expected = wrap_mul(first_value, second_value);
  if (product_value == expected) {
    write_formatted("det(AB) = det(A) x det(B) holds: both sides are %d modulo 2^32.\n",
                    product_value);
  } else {
    write_formatted("det(AB) = det(A) x det(B) fails: det(AB) is %d and det(A) x det(B) is %d.\n",
                    product_value, expected);
  }
}
