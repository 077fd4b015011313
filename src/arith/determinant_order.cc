// An order outside MIN_ORDER..MAX_ORDER draws one line, naming the limits users know.
#include "arith/determinant_order.h"

#include "matrix/console.h"

bool accept_order(std::int32_t order) {
  if (order >= MIN_ORDER && order <= MAX_ORDER) return true;
  // Below the range, the orders the dialogue passes (1, and the negative
  // ones), the line names the buffer's size, MATRIX_CELLS, as its upper
  // limit: that is the line users know and the recorded sessions hold.
  // Above the range, which only other callers reach, naming MATRIX_CELLS
  // would call an order such as 13 within the limits while refusing it, so
  // the line names MAX_ORDER.
  const std::int32_t upper = order < MIN_ORDER ? MATRIX_CELLS : MAX_ORDER;
  write_formatted("Input %d  not between limits  %d and %d\n", order, MIN_ORDER, upper);
  return false;
}
