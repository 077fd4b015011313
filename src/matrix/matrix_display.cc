// The display: one field width from the largest magnitude, every row in that width.
#include "matrix/matrix_display.h"

#include "matrix/console.h"

namespace {

// Blanks in front of the widest non-negative element; a negative one uses
// one of them for its minus sign.
constexpr std::int32_t FIELD_MARGIN = 2;

// Returns the largest magnitude among the first count elements, 0 if none.
std::int32_t largest_magnitude(const MatrixBuffer& matrix, std::int32_t count) {
  std::int32_t largest = 0;
  for (std::int32_t cell = 1; cell <= count; ++cell) {
    const std::int32_t element = matrix[cell];
    // -2147483648 has no 32-bit negation (it wraps to itself, a negative
    // number), so it never counts as the largest; it is still written in full.
    if (element == INT32_MIN) continue;
    const std::int32_t magnitude = element < 0 ? -element : element;
    if (magnitude > largest) largest = magnitude;
  }
  return largest;
}

// Returns the field width for a largest magnitude: its digits (none for 0)
// plus the margin. Counted by division, so even 2147483647 cannot overflow.
std::int32_t field_width(std::int32_t largest) {
  std::int32_t digits = 0;
  for (std::int32_t rest = largest; rest > 0; rest /= 10) ++digits;
  return digits + FIELD_MARGIN;
}

}  // namespace

void print_matrix(const MatrixBuffer& matrix) {
  const std::int32_t rows = shape_rows(matrix[0]);
  const std::int32_t columns = shape_columns(matrix[0]);
  // A shape with no rows writes nothing; one too big for a buffer is shown
  // as nothing rather than read past the buffer's end.
  if (rows <= 0 || !fits_in_buffer(rows, columns)) return;

  const std::int32_t count = columns > 0 ? rows * columns : 0;
  const std::int32_t width = field_width(largest_magnitude(matrix, count));
  std::int32_t cell = 1;
  for (std::int32_t row = 1; row <= rows; ++row) {
    for (std::int32_t column = 1; column <= columns; ++column) {
      write_formatted("%*d", width, matrix[cell++]);
    }
    write_line("");
  }
}
