// Plain changes by a counter and a direction for each level, swept up and down in turn.
#include "arith/plain_changes.h"

void start_plain_changes(LevelArray& counter, LevelArray& direction) {
  for (std::int32_t j = 0; j < PERM_SLOTS; ++j) {
    counter[j] = 0;
    direction[j] = +1;
  }
}

std::int32_t next_swap(LevelArray& counter, LevelArray& direction, std::int32_t order) {
  // Level j's counter walks 0, 1, ..., j, j - 1, ..., 0, 1, ... one place a
  // turn. Landing strictly between the bounds names the swap; landing on a
  // bound turns the level round and hands the turn down to level j - 1, and
  // each level that lands on 0 shifts the swap one place to the right.
  // The tests run in this order, and directions are set, never negated.
  std::int32_t skip = 0;
  for (std::int32_t j = order;; --j) {
    const std::int32_t q = counter[j] + direction[j];
    counter[j] = q;
    if (q == j) {
      direction[j] = -1;
    } else if (q != 0) {
      return q + skip;
    } else {
      direction[j] = +1;
      ++skip;
    }
    // Level 2 is the lowest: when it lands on a bound (once a run, on its
    // last step) the swap is at 1 + skip and restores the first permutation.
    if (j == 2) return 1 + skip;
  }
}

void apply_next_swap(LevelArray& counter, LevelArray& direction, std::int32_t order,
                     std::int32_t* perm) {
  const std::int32_t k = next_swap(counter, direction, order);
  const std::int32_t moved = perm[k];
  perm[k] = perm[k + 1];
  perm[k + 1] = moved;
}
