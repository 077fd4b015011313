// Tests of matrix entry: prompts, stored cells and failed reads.
#include "matrix/matrix_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/console.h"
#include "testing/console_capture.h"
#include "testing/test_matrices.h"

namespace {

const char* const TWO_BY_TWO_PROMPTS =
    "Prepare to enter 2 numbers in row 1\nfirst number\nlast number\n"
    "Prepare to enter 2 numbers in row 2\nfirst number\nlast number\n";

struct Case {
  std::int32_t shape;
  const char* input;
  const char* prompts;
  std::vector<std::int32_t> cells;  // cells 1 onward, END_MARK included
  int next;                         // the next unread input character
};

const Case CASES[] = {
    // one position is both the first and the last number
    {101,
     "5\n",
     "Prepare to enter 1 numbers in row 1\nfirst number\nlast number\n",
     {5, END_MARK},
     END_OF_INPUT},
    // two positions: never "next number"
    {202, "1 2\n3,4\n", TWO_BY_TWO_PROMPTS, {1, 2, 3, 4, END_MARK}, END_OF_INPUT},
    {303,
     "1 2 3\n4 5 6\n7 8 9\nrest",
     "Prepare to enter 3 numbers in row 1\nfirst number\nnext number\nlast number\n"
     "Prepare to enter 3 numbers in row 2\nfirst number\nnext number\nlast number\n"
     "Prepare to enter 3 numbers in row 3\nfirst number\nnext number\nlast number\n",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, END_MARK},
     'r'},
    // a failed read uses up the stopping character and repeats the last number
    {202, "a\n6\nb\nc\n", TWO_BY_TWO_PROMPTS, {0, 6, 6, 6, END_MARK}, '\n'},
    // at the end of input every read fails at once; the cells are still written
    {202, "8\n", TWO_BY_TWO_PROMPTS, {8, 8, 8, 8, END_MARK}, END_OF_INPUT},
    // a negative order reads nothing and writes only the end mark
    {-303, "1\n", "", {END_MARK}, '1'},
    // so does an order too big for the buffer
    {1515, "1\n", "", {END_MARK}, '1'},
};

TEST(ReadMatrix, StoresEachNumberInRowOrder) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.input);
    MatrixBuffer matrix;
    fill_matrix(matrix, c.shape, {});
    CapturedConsole console(c.input);
    read_matrix(matrix);
    EXPECT_EQ(console.output(), c.prompts);
    std::vector<std::int32_t> cells(matrix + 1, matrix + 1 + c.cells.size());
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(matrix[0], c.shape);
    EXPECT_EQ(matrix[c.cells.size() + 1], UNUSED_CELL);
    EXPECT_EQ(take_char(), c.next);
  }
}

TEST(ReadMatrix, StartsEveryCallWithZeroAsTheLastNumber) {
  // The second call must not repeat the first call's number.
  MatrixBuffer matrix;
  fill_matrix(matrix, 101, {});
  CapturedConsole console("9\nx\n");
  read_matrix(matrix);
  EXPECT_EQ(matrix[1], 9);
  read_matrix(matrix);
  EXPECT_EQ(matrix[1], 0);
}

}  // namespace
