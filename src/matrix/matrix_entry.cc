// Entry: a prompt for each number by its place in its row, then a read into the buffer.
#include "matrix/matrix_entry.h"

#include "matrix/console.h"

namespace {

// Writes the prompt lines for position k of a row of n numbers. The three
// tests are independent: with n = 1 the one position is both first and last.
void prompt_for_position(std::int32_t k, std::int32_t n) {
  if (k == 1) write_line("first number");
  if (k > 1 && k < n) write_line("next number");
  if (k == n) write_line("last number");
}

}  // namespace

void read_matrix(MatrixBuffer& matrix) {
  const std::int32_t order = shape_order(matrix[0]);
  std::int32_t cell = 1;
  if (order > 0 && fits_in_buffer(order, order)) {
    // A failed read leaves number as it was, so it repeats the last number
    // read; it starts at 0 in every call so that nothing unset is stored.
    std::int32_t number = 0;
    for (std::int32_t row = 1; row <= order; ++row) {
      write_formatted("Prepare to enter %d numbers in row %d\n", order, row);
      for (std::int32_t k = 1; k <= order; ++k) {
        prompt_for_position(k, order);
        read_int(number);
        take_char();  // the character after every read: normally a blank or the line end
        matrix[cell++] = number;
      }
    }
  }
  matrix[cell] = END_MARK;
}
