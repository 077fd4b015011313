// Tests of the hot loop itself: it forms each of the n! products on its own.
#include <gtest/gtest.h>

#include "arith/product_sum_kernel.h"
#include "matrix/wrap.h"
#include "testing/berkowitz.h"
#include "testing/test_matrices.h"

namespace {

// The multiplications by a top factor, each of which forms one product.
std::uint64_t products_formed = 0;

// One lane that counts those multiplications; otherwise a std::uint32_t.
struct CountingLane {
  std::uint32_t value;
};

CountingLane operator+(CountingLane a, std::uint32_t b) { return {a.value + b}; }
CountingLane operator*(CountingLane a, CountingLane b) { return {a.value * b.value}; }
CountingLane& operator+=(CountingLane& a, CountingLane b) { return a = {a.value + b.value}; }
CountingLane& operator*=(CountingLane& a, CountingLane b) { return a = {a.value * b.value}; }
CountingLane operator*(CountingLane runs, std::uint32_t top_factor) {
  ++products_formed;
  return {runs.value * top_factor};
}

LaneTables<CountingLane> counting_lanes;
// As many accumulators as the plain build has.
constexpr std::size_t COUNTING_ACCUMULATORS = 8;

// Sharing work between products must not mean forming fewer of them: a
// shortcut such as summing the top factors of a row set before multiplying
// would still give the right determinant, and this count would catch it.
TEST(ProductSum, FormsEveryProductWithAMultiplicationOfItsOwn) {
  std::mt19937 random(8);
  for (std::int32_t n = TOP_COLUMNS; n <= 9; ++n) {
    SCOPED_TRACE(n);
    MatrixBuffer matrix;
    fill_random(matrix, n, random);
    products_formed = 0;
    const std::uint32_t sum =
        sum_over_arrangements<CountingLane, COUNTING_ACCUMULATORS>(n, matrix, counting_lanes);
    EXPECT_EQ(products_formed, static_cast<std::uint64_t>(permutations(n)));
    EXPECT_EQ(to_int32(sum), berkowitz_determinant(matrix));
  }
}

// Orders that its tables do not fit must not be worked on: the loop gives
// 0 without a product, rather than read or write past a table.
TEST(ProductSum, RefusesOrdersOutsideItsTables) {
  for (const std::int32_t n : {TOP_COLUMNS - 1, MAX_ORDER + 1}) {
    SCOPED_TRACE(n);
    MatrixBuffer matrix;
    fill_matrix(matrix, square_shape(n), {});
    products_formed = 0;
    EXPECT_EQ(
        (sum_over_arrangements<CountingLane, COUNTING_ACCUMULATORS>(n, matrix, counting_lanes)),
        0u);
    EXPECT_EQ(products_formed, 0u);
  }
}

}  // namespace
