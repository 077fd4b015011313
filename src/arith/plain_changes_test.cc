// Tests of the plain-changes enumeration.
#include "arith/plain_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Returns the swap positions of a full run of order! steps.
std::vector<std::int32_t> swap_positions(std::int32_t order) {
  LevelArray counter;
  LevelArray direction;
  // Both arrays are uninitialised until this call, and next_swap reads and updates them at every
  // step.
  start_plain_changes(counter, direction);
  const auto steps = static_cast<std::int32_t>(permutations(order));
  std::vector<std::int32_t> positions;
  positions.reserve(static_cast<std::size_t>(steps));
  for (std::int32_t step = 0; step < steps; ++step) {
    positions.push_back(next_swap(counter, direction, order));
  }
  return positions;
}

TEST(NextSwap, FollowsTheKnownOrderFourSequence) {
  // Level 4 gives 1, 2, 3, then lands on its bound 4 and level 3 gives the 1. After 3, 2, 1 it
  // lands on 0, so level 3's 2 is shifted by one to 3.
  const std::vector<std::int32_t> expected = {1, 2, 3, 1, 3, 2, 1, 3, 1, 2, 3, 1,
                                              3, 2, 1, 3, 1, 2, 3, 1, 3, 2, 1, 3};
  EXPECT_EQ(swap_positions(4), expected);
}

TEST(NextSwap, VisitsEveryPermutationOnceAndReturnsToTheStart) {
  for (std::int32_t order = 2; order <= 8; ++order) {
    SCOPED_TRACE(order);
    // Entry 0 is never swapped; it lets positions from 1 index perm directly.
    std::vector<std::int32_t> perm(static_cast<size_t>(order) + 1);
    for (std::int32_t i = 0; i <= order; ++i) perm[static_cast<size_t>(i)] = i;
    const std::vector<std::int32_t> start = perm;
    std::set<std::vector<std::int32_t>> seen;
    for (std::int32_t k : swap_positions(order)) {
      ASSERT_GE(k, 1);
      ASSERT_LE(k, order - 1);  // a swap outside perm[1..order] would corrupt it
      std::swap(perm[static_cast<size_t>(k)], perm[static_cast<size_t>(k) + 1]);
      seen.insert(perm);
    }
    EXPECT_EQ(perm, start);
    // One permutation goes in after each of the order! swaps, so a set this large means that none
    // came twice.
    EXPECT_EQ(seen.size(), static_cast<size_t>(permutations(order)));
  }
}

}  // namespace
