// The product by rows and columns, each sum wrapping, checked against the buffers first.
#include "arith/matrix_product.h"

#include "matrix/console.h"
#include "matrix/wrap.h"

std::int32_t multiply_matrices(const MatrixBuffer& left, const MatrixBuffer& right,
                               MatrixBuffer& product) {
  const std::int32_t left_rows = shape_rows(left[0]);
  const std::int32_t left_columns = shape_columns(left[0]);
  const std::int32_t right_rows = shape_rows(right[0]);
  const std::int32_t right_columns = shape_columns(right[0]);

  if (right_rows != left_columns) {
    write_line("ERROR:");
    write_line("First matrix not conformable to second matrix for multiplication");
    return 0;
  }

  // Formed with wrapping so that even a shape far too big for a buffer
  // cannot overflow; such a shape then gets no elements below.
  product[0] = to_int32(static_cast<std::uint32_t>(left_rows) * SHAPE_BASE +
                        static_cast<std::uint32_t>(right_columns));

  std::int32_t cell = 1;
  const bool all_fit = fits_in_buffer(left_rows, left_columns) &&
                       fits_in_buffer(right_rows, right_columns) &&
                       fits_in_buffer(left_rows, right_columns);
  if (all_fit) {
    for (std::int32_t i = 1; i <= left_rows; ++i) {
      for (std::int32_t j = 1; j <= right_columns; ++j) {
        std::uint32_t sum = 0;
        for (std::int32_t k = 1; k <= left_columns; ++k) {
          const std::int32_t left_element = left[(i - 1) * left_columns + k];
          const std::int32_t right_element = right[(k - 1) * right_columns + j];
          sum +=
              static_cast<std::uint32_t>(left_element) * static_cast<std::uint32_t>(right_element);
        }
        product[cell++] = to_int32(sum);
      }
    }
  }
  product[cell] = END_MARK;
  return product[0];
}
