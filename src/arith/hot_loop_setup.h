// The hot loop's tables of plain numbers, the same for every build of it.
//
// Set up once a call, for the baseline processor, by hot_loop_setup.cc;
// product_sum_kernel.h tells what they hold and how the loop reads them.
#ifndef DETCHECK_ARITH_HOT_LOOP_SETUP_H
#define DETCHECK_ARITH_HOT_LOOP_SETUP_H

#include <cstdint>

#include "arith/plain_changes.h"
#include "arith/product_sum.h"
#include "matrix/matrix_buffer.h"

// Row and column numbers 0 to MAX_ORDER + 1: a bound on either side.
constexpr std::int32_t ROW_BOUNDS = MAX_ORDER + 2;

// The matrix's elements as unsigned values, indexed from 1 like the rows.
using Elements = std::uint32_t[ROW_BOUNDS][ROW_BOUNDS];

// The three below are static, so that each file that includes them has a
// copy of its own: the builds of the hot loop for other instruction sets
// call them too, and the linker must never take one build's copy for
// another's.
static constexpr std::int32_t binomial(std::int32_t n, std::int32_t k) {
  std::int32_t result = 1;
  for (std::int32_t i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

// Nodes of the row-set tree (below) for order n.
static constexpr std::int32_t tree_nodes(std::int32_t n) {
  std::int32_t nodes = 1;
  for (std::int32_t k = 1; k <= TOP_COLUMNS; ++k) nodes += binomial(n - TOP_COLUMNS + k, k);
  return nodes;
}

// Run s between top rows a and b, for s < RUNS and a, b < ROW_BOUNDS: its
// cell in the flat run tables (see tabulate_runs).
static constexpr std::int32_t run_cell(std::int32_t s, std::int32_t a, std::int32_t b) {
  return (s * ROW_BOUNDS + a) * ROW_BOUNDS + b;
}

// Runs of lower rows around the top rows.
constexpr std::int32_t RUNS = TOP_COLUMNS + 1;
// Row sets of the largest order, and orders of the top columns.
constexpr std::int32_t MAX_ROW_SETS = binomial(MAX_ORDER, TOP_COLUMNS);
constexpr std::int32_t TOP_ORDERS = static_cast<std::int32_t>(permutations(TOP_COLUMNS));
// The most lower columns an order has.
constexpr std::int32_t MAX_LOWER = MAX_ORDER - TOP_COLUMNS;
constexpr std::int32_t MAX_NODES = tree_nodes(MAX_ORDER);
constexpr std::int32_t RUN_CELLS = RUNS * ROW_BOUNDS * ROW_BOUNDS;

// The row sets as a tree. Node 0 is the root; level k, from 1 to
// TOP_COLUMNS, holds every p1 < ... < pk that can still be completed to a
// row set, in lexicographic order, each under its p1 < ... < pk-1. The last
// level, the leaves, holds the row sets. Each level comes after the one
// above it, so one pass in node order meets every parent before its
// children. Each field is indexed by node.
struct RowSetTree {
  std::int32_t parent[MAX_NODES];
  std::int32_t level[MAX_NODES];  // its level k
  std::int32_t row[MAX_NODES];    // its last top row pk
  // The run cell of the run between pk-1 and pk, with p0 = 0.
  std::int32_t run[MAX_NODES];
  // (p1 - 1) + ... + (pk - k): the lower rows above each of its top rows.
  std::int32_t inversions[MAX_NODES];
};

// top[c][j]: the top factor of row set c (the c-th leaf) and top order j.
using TopFactors = std::uint32_t[MAX_ROW_SETS][TOP_ORDERS];

// The tables whose entries are plain numbers, the same for every build.
struct SharedTables {
  Elements elements;
  RowSetTree tree;
  std::int32_t nodes;                // the tree's nodes for this order
  std::int32_t sets;                 // its row sets, the leaves
  std::uint32_t partial[MAX_NODES];  // products of the top elements, node by node
  TopFactors top;
};

// The one set of them, for every build: the hot loop reads it at an address
// known when the program is linked, as it reads its own lane tables.
extern SharedTables shared_tables;

// Sets up shared_tables for the matrix of order n, from TOP_COLUMNS to
// MAX_ORDER: its elements, the row-set tree of that order and every top
// factor. They hold until the next call.
void set_up_shared_tables(std::int32_t n, const MatrixBuffer& matrix);

#endif  // DETCHECK_ARITH_HOT_LOOP_SETUP_H
