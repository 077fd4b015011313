// Plain changes: every permutation in turn, each one neighbour swap from the last.
#ifndef DETCHECK_ARITH_PLAIN_CHANGES_H
#define DETCHECK_ARITH_PLAIN_CHANGES_H

#include <cstdint>

#include "matrix/matrix_buffer.h"

// Entries in the work arrays, so that orders up to 13 fit: a permutation
// uses slots 1 to its order, and the level arrays 2 to the order.
constexpr std::int32_t PERM_SLOTS = 14;
static_assert(PERM_SLOTS > MAX_ORDER, "the work arrays must hold every order the dialogue accepts");

// NOLINTNEXTLINE(cert-dcl59-cpp): each build of the hot loop has a copy of its own.
namespace {

// order!, the number of steps in a full run, worked out in 64 bits. Internal
// linkage, as the builds of the hot loop for each instruction set call it.
constexpr std::int64_t permutations(std::int32_t order) {
  std::int64_t count = 1;
  for (std::int32_t f = 2; f <= order; ++f) count *= f;
  return count;
}

}  // namespace
// Every run's steps are counted in 32 bits.
static_assert(permutations(MAX_ORDER) <= INT32_MAX, "MAX_ORDER! must fit in 32 bits");

using LevelArray = std::int32_t[PERM_SLOTS];

// Sets up a run: every level's counter 0 and direction +1.
void start_plain_changes(LevelArray& counter, LevelArray& direction);

// Advances the levels 2..order by one step and returns the swap position k,
// from 1 to order - 1: the next permutation swaps entries k and k + 1. After
// order! steps the permutation is back where it started. Order is 2 to 13.
std::int32_t next_swap(LevelArray& counter, LevelArray& direction, std::int32_t order);

// Advances by one step and makes its swap in perm[1..order].
void apply_next_swap(LevelArray& counter, LevelArray& direction, std::int32_t order,
                     std::int32_t* perm);

#endif  // DETCHECK_ARITH_PLAIN_CHANGES_H
