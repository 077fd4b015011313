// Fuzz target: each routine on hostile shape codes and buffer contents.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "arith/determinant.h"
#include "arith/matrix_product.h"
#include "matrix/console.h"
#include "matrix/matrix_buffer.h"
#include "matrix/matrix_display.h"
#include "matrix/matrix_entry.h"

namespace {

// Orders whose determinant costs more than 7! products are left to the
// unit tests, so that every run stays short.
constexpr std::int32_t LARGEST_FUZZED_ORDER = 7;

void check(bool holds) {
  if (!holds) std::abort();
}

// Fills every cell of a buffer, cell 0 included, from the fuzzer's bytes.
void fill(MatrixBuffer& matrix, FuzzedDataProvider& provider) {
  for (std::int32_t& cell : matrix) cell = provider.ConsumeIntegral<std::int32_t>();
}

bool same(const MatrixBuffer& a, const MatrixBuffer& b) {
  return std::equal(std::begin(a), std::end(a), std::begin(b));
}

}  // namespace

// Runs print_matrix, determinant, multiply_matrices and read_matrix on
// buffers of any content, with the rest of the bytes as console input.
// ASan guards the buffers' edges; the checks below guard their cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  MatrixBuffer left;
  MatrixBuffer right;
  MatrixBuffer product;
  fill(left, provider);
  fill(right, provider);
  fill(product, provider);
  // Small shape codes are the interesting ones; take them often.
  if (provider.ConsumeBool()) left[0] = provider.ConsumeIntegralInRange<std::int32_t>(-1300, 1300);
  if (provider.ConsumeBool()) right[0] = provider.ConsumeIntegralInRange<std::int32_t>(-1300, 1300);
  std::vector<char> input = provider.ConsumeRemainingBytes<char>();
  std::FILE* in = fmemopen(input.data(), input.size(), "r");
  std::FILE* out = std::fopen("/dev/null", "w");
  console_use(in, out);

  MatrixBuffer before;
  std::copy(std::begin(left), std::end(left), std::begin(before));
  print_matrix(left);
  check(same(left, before));
  if (shape_order(left[0]) <= LARGEST_FUZZED_ORDER) {
    determinant(left);
    check(same(left, before));
  }

  MatrixBuffer product_before;
  std::copy(std::begin(product), std::end(product), std::begin(product_before));
  const bool conform = shape_rows(right[0]) == shape_columns(left[0]);
  const std::int32_t shape = multiply_matrices(left, right, product);
  if (conform) {
    check(shape == product[0]);
  } else {
    check(shape == 0 && same(product, product_before));  // refused: untouched
  }

  std::copy(std::begin(right), std::end(right), std::begin(before));
  read_matrix(right);
  check(right[0] == before[0]);

  console_use(stdin, stdout);
  // What was written is not looked at, so a failed close changes nothing.
  static_cast<void>(std::fclose(in));
  static_cast<void>(std::fclose(out));
  return 0;
}
