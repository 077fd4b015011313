// The dialogue's loop: a size read and checked, then the matrices, the product and the lines.
#include "dialogue/dialogue.h"

#include <cstdint>

#include "arith/determinant.h"
#include "arith/determinant_order.h"
#include "arith/matrix_product.h"
#include "dialogue/working.h"
#include "matrix/console.h"
#include "matrix/matrix_buffer.h"
#include "matrix/matrix_display.h"
#include "matrix/matrix_entry.h"
#include "matrix/wrap.h"

namespace {

// The lowest order whose shape code, square_shape(order), still fits in
// 32 bits: -21262214. Below it the code would wrap to an unrelated shape.
constexpr std::int32_t LOWEST_ORDER = INT32_MIN / (SHAPE_BASE + 1);

enum class SizeRead { WHOLE, MALFORMED, INPUT_ENDED };

// Reads "%dx%d" and the one character after it. A size not written that
// way draws a message and loses the rest of its line, so that the question
// comes again on fresh input.
SizeRead read_size(std::int32_t& rows, std::int32_t& columns) {
  const bool whole = read_int(rows) && read_literal('x') && read_int(columns);
  const int consumed = take_char();  // as after every read: normally the line end
  if (whole) return SizeRead::WHOLE;
  if (consumed == END_OF_INPUT) return SizeRead::INPUT_ENDED;
  write_line("ERROR: size must be written as nxn, for example 3x3");
  if (consumed != '\n') discard_line();
  return SizeRead::MALFORMED;
}

// Shows a filled matrix and its determinant, with its terms between the two
// where they are asked for; returns the determinant. The determinant is
// computed first, so a refusal it writes stands before the matrix.
std::int32_t show_with_determinant(const MatrixBuffer& matrix, const char* label, bool show_terms) {
  const std::int32_t value = determinant(matrix);
  print_matrix(matrix);
  if (show_terms) print_terms(matrix);
  write_formatted("%s = %d\n", label, value);
  return value;
}

// One full pass for a size the dialogue accepted.
void run_pass(std::int32_t order, MatrixBuffer& first, MatrixBuffer& second, MatrixBuffer& product,
              bool show_terms) {
  const std::int32_t shape = square_shape(order);
  first[0] = shape;
  second[0] = shape;
  product[0] = shape;

  write_line("\nInput first matrix");
  read_matrix(first);
  const std::int32_t first_value = show_with_determinant(first, "Determinant value", show_terms);
  write_line("\nInput second matrix");
  read_matrix(second);
  const std::int32_t second_value = show_with_determinant(second, "Determinant value", show_terms);

  write_line("\nCreate product of matrices");
  multiply_matrices(first, second, product);
  const std::int32_t product_value =
      show_with_determinant(product, "Determinant value of product matrix", show_terms);

  write_line("\nProduct of determinant values of first two matrices:");
  write_formatted("%d x %d = %d\n", first_value, second_value, wrap_mul(first_value, second_value));
  // The refused orders have no determinants whose identity could be checked.
  if (show_terms && order >= MIN_ORDER) print_identity(first_value, second_value, product_value);
  write_line("\n");
}

}  // namespace

int run_dialogue(bool show_terms) {
  MatrixBuffer first{};
  MatrixBuffer second{};
  MatrixBuffer product{};
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  for (;;) {
    write_text(SIZE_PROMPT);
    const SizeRead size = read_size(rows, columns);
    if (size == SizeRead::INPUT_ENDED) {
      write_line("");  // the shell's prompt then starts on a line of its own
      return console_finish();
    }
    if (size == SizeRead::MALFORMED) continue;

    if (rows != columns) {
      write_line("ERROR: matrix must be square");
    } else if (columns > MAX_ORDER) {
      write_formatted("size must be less than %dx%d\n", MAX_ORDER + 1, MAX_ORDER + 1);
    } else if (columns == 0) {
      return console_finish();
    } else if (columns < LOWEST_ORDER) {
      write_line("ERROR: size out of range");
    } else {
      run_pass(columns, first, second, product, show_terms);
    }
  }
}
