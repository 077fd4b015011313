// Tests of the matrix display and its field widths.
#include "matrix/matrix_display.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/console_capture.h"
#include "testing/test_matrices.h"

namespace {

struct Case {
  std::int32_t shape;
  std::initializer_list<std::int32_t> elements;
  const char* expected;
};

const Case CASES[] = {
    // an all-zero matrix still gets a blank before each 0
    {202, {0, 0, 0, 0}, " 0 0\n 0 0\n"},
    {202, {5, 1, 0, 2}, "  5  1\n  0  2\n"},
    // the width follows the largest magnitude wherever it stands
    {202, {0, 5, 123, 0}, "    0    5\n  123    0\n"},
    {202, {99, 10, 0, 0}, "  99  10\n   0   0\n"},
    // the largest magnitude may be negative
    {202, {-9, 5, 1, 0}, " -9  5\n  1  0\n"},
    {101, {9999999}, "  9999999\n"},
    // eight digits and more: the same rule, digits plus two
    {101, {10000000}, "  10000000\n"},
    {102, {2147483647, -2147483647}, "  2147483647 -2147483647\n"},
    // -2147483648 has no magnitude of its own: written in full, it sets no width
    {102, {INT32_MIN, 5}, "-2147483648  5\n"},
    {102, {INT32_MIN, 0}, "-2147483648 0\n"},
    // not square: rows from the code / 100, columns from the code % 100
    {203, {1, 2, 3, 4, 5, 6}, "  1  2  3\n  4  5  6\n"},
    // no rows, or a negative order: nothing at all
    {-303, {}, ""},
    {3, {1, 2, 3}, ""},
    // rows but no columns: one empty line per row
    {200, {}, "\n\n"},
    // elements that would run past the buffer are not read
    {9999, {}, ""},
    // nor are more rows written than a buffer could hold
    {30000, {}, ""},
};

TEST(PrintMatrix, WritesRightAlignedRows) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.shape);
    MatrixBuffer matrix;
    fill_matrix(matrix, c.shape, c.elements);
    CapturedConsole console("");
    print_matrix(matrix);
    EXPECT_EQ(console.output(), c.expected);
  }
}

}  // namespace
