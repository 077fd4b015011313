// Tests of the matrix product.
#include "arith/matrix_product.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/console_capture.h"
#include "testing/test_matrices.h"

namespace {

// The product's shape code and cells 1 onward, up to and including END_MARK.
std::vector<std::int32_t> product_cells(const MatrixBuffer& product) {
  std::vector<std::int32_t> cells = {product[0]};
  for (std::int32_t cell = 1; cell < MATRIX_CELLS; ++cell) {
    cells.push_back(product[cell]);
    if (product[cell] == END_MARK) break;
  }
  return cells;
}

struct Case {
  std::int32_t left_shape;
  std::initializer_list<std::int32_t> left;
  std::int32_t right_shape;
  std::initializer_list<std::int32_t> right;
  std::vector<std::int32_t> expected;  // shape code, elements, END_MARK
};

const Case CASES[] = {
    {202, {1, 2, 3, 4}, 202, {5, 6, 7, 8}, {202, 19, 22, 43, 50, END_MARK}},
    // rows and columns must not be mixed up for non-square operands
    {203, {1, 2, 3, 4, 5, 6}, 302, {7, 8, 9, 10, 11, 12}, {202, 58, 64, 139, 154, END_MARK}},
    {302,
     {1, 2, 3, 4, 5, 6},
     203,
     {7, 8, 9, 10, 11, 12},
     {303, 27, 30, 33, 61, 68, 75, 95, 106, 117, END_MARK}},
    // 65536 * 65536 wraps to 0
    {101, {65536}, 101, {65536}, {101, 0, END_MARK}},
    // a negative order is an empty matrix: no element, END_MARK in cell 1
    {-303, {}, -303, {}, {-303, END_MARK}},
    // a shape whose elements would run past the buffer gets none
    {9999, {}, 9999, {}, {9999, END_MARK}},
    // so does the product of a left operand that fits, 1 x 99, and a right
    // one that does not, 99 x 99, which must not be read
    {199, {}, 9999, {}, {199, END_MARK}},
    // and that of two operands that fit, 99 x 2 and 2 x 99, whose product
    // would not
    {9902, {}, 299, {}, {9999, END_MARK}},
};

TEST(MultiplyMatrices, FormsTheProductWithItsShapeAndEndMark) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.left_shape);
    MatrixBuffer left;
    MatrixBuffer right;
    MatrixBuffer product;
    fill_matrix(left, c.left_shape, c.left);
    fill_matrix(right, c.right_shape, c.right);
    fill_matrix(product, 0, {});
    CapturedConsole console("");
    EXPECT_EQ(multiply_matrices(left, right, product), c.expected.front());
    EXPECT_EQ(product_cells(product), c.expected);
    EXPECT_EQ(console.output(), "");
  }
}

TEST(MultiplyMatrices, RefusesOperandsThatDoNotConformAndLeavesTheProduct) {
  const std::int32_t refused[][2] = {
      {203, 203},
      // order -100 decodes to rows -101 and columns 0
      {-10100, -10100},
  };
  for (const auto& shapes : refused) {
    SCOPED_TRACE(shapes[0]);
    MatrixBuffer left;
    MatrixBuffer right;
    MatrixBuffer product;
    fill_matrix(left, shapes[0], {1, 2, 3, 4, 5, 6});
    fill_matrix(right, shapes[1], {1, 2, 3, 4, 5, 6});
    fill_matrix(product, 4242, {9, 9});
    CapturedConsole console("");
    EXPECT_EQ(multiply_matrices(left, right, product), 0);
    EXPECT_EQ(console.output(),
              "ERROR:\nFirst matrix not conformable to second matrix for multiplication\n");
    EXPECT_EQ(product[0], 4242);
    EXPECT_EQ(product[1], 9);
  }
}

}  // namespace
