// The determinant's hot loop, written once over the type that holds its lanes.
//
// Included by product_sum_plain.cc, product_sum_avx2.cc and
// product_sum_avx512.cc, each compiled for its own instruction set, and by
// product_sum_test.cc, which counts the products the loop forms. Every
// function here has internal linkage, inside an unnamed namespace, so that
// the linker never takes a copy built for one instruction set in place of
// another; only SharedTables, the one object all the builds share, is
// declared outside it.
//
// Its tables live in static storage, not on the stack, so that a call needs
// only a small frame: one SharedTables for every build, defined in
// product_sum_plain.cc, and one LaneTables in each build, whose entries are
// that build's vectors. A call sets up all that it reads and keeps nothing
// for the next; the program has one thread, so one set of tables is enough.
//
// Every product is formed and added, n! of them for every call; what makes
// it fast is sharing the work around each product, not skipping any.
//
// A permutation takes one column from each row. Split the columns into the
// top columns 1..t (t = TOP_COLUMNS) and the lower columns t+1..n. Every
// permutation is then, in one way only:
//   - an arrangement of the lower columns, in plain-changes order;
//   - a row set: the t rows p1 < ... < pt that the top columns take;
//   - a top order: the order of the top columns over those rows.
// The lower columns fill the other rows in their arrangement's order, so
// they form t + 1 runs: the rows above p1, between p1 and p2, ..., below pt;
// in run s, row i takes the arrangement's column at position i - s. The
// product is
//   (product of the runs) x (signed product of the top elements),
// where the first factor depends on the arrangement and the row set, and the
// second, the top factor, only on the matrix, the row set and the top order,
// so it is tabulated once a call. For n = 12 and t = 5 that is 7! = 5040
// arrangements, 792 row sets and 120 top orders. The runs of one arrangement
// are multiplied out for all the row sets at once, sharing the runs that
// row sets have in common. Then each product is formed by a multiplication
// of its own, runs x top factor, and added in; the arrangements go side by
// side, one to each lane of a vector.
#ifndef DETCHECK_ARITH_PRODUCT_SUM_KERNEL_H
#define DETCHECK_ARITH_PRODUCT_SUM_KERNEL_H

#include <cstdint>
#include <cstring>
#include <utility>

#include "arith/plain_changes.h"
#include "arith/product_sum.h"

// Row and column numbers 0 to MAX_ORDER + 1: a bound on either side.
constexpr std::int32_t ROW_BOUNDS = MAX_ORDER + 2;

// The matrix's elements as unsigned values, indexed from 1 like the rows.
using Elements = std::uint32_t[ROW_BOUNDS][ROW_BOUNDS];

// NOLINTNEXTLINE(cert-dcl59-cpp): each build of the hot loop has a copy of its own.
namespace {

constexpr std::int32_t binomial(std::int32_t n, std::int32_t k) {
  std::int32_t result = 1;
  for (std::int32_t i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

// Nodes of the row-set tree (below) for order n.
constexpr std::int32_t tree_nodes(std::int32_t n) {
  std::int32_t nodes = 1;
  for (std::int32_t k = 1; k <= TOP_COLUMNS; ++k) nodes += binomial(n - TOP_COLUMNS + k, k);
  return nodes;
}

// Run s between top rows a and b, for s < RUNS and a, b < ROW_BOUNDS: its
// cell in the flat run tables (see tabulate_runs).
constexpr std::int32_t run_cell(std::int32_t s, std::int32_t a, std::int32_t b) {
  return (s * ROW_BOUNDS + a) * ROW_BOUNDS + b;
}

}  // namespace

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
  std::uint32_t partial[MAX_NODES];  // products of the top elements, node by node
  TopFactors top;
};
extern SharedTables shared_tables;

// NOLINTNEXTLINE(cert-dcl59-cpp): each build of the hot loop has a copy of its own.
namespace {

// Builds the row-set tree for order n; returns the number of nodes.
constexpr std::int32_t build_row_set_tree(std::int32_t n, RowSetTree& tree) {
  tree.parent[0] = tree.level[0] = tree.row[0] = tree.run[0] = tree.inversions[0] = 0;
  std::int32_t nodes = 1;
  std::int32_t level_start = 0;  // the nodes of the level above
  for (std::int32_t k = 1; k <= TOP_COLUMNS; ++k) {
    const std::int32_t level_end = nodes;
    for (std::int32_t parent = level_start; parent < level_end; ++parent) {
      const std::int32_t above = tree.row[parent];
      for (std::int32_t row = above + 1; row <= n - TOP_COLUMNS + k; ++row) {
        tree.parent[nodes] = parent;
        tree.level[nodes] = k;
        tree.row[nodes] = row;
        tree.run[nodes] = run_cell(k - 1, above, row);
        tree.inversions[nodes] = tree.inversions[parent] + row - k;
        ++nodes;
      }
    }
    level_start = level_end;
  }
  return nodes;
}

// The tree for order n as it is built at compile time: its nodes, or with
// `leaves_only` the nodes of its last level.
constexpr std::int32_t built_tree_nodes(std::int32_t n, bool leaves_only) {
  RowSetTree tree{};
  const std::int32_t nodes = build_row_set_tree(n, tree);
  std::int32_t counted = 0;
  for (std::int32_t v = 0; v < nodes; ++v) {
    if (!leaves_only || tree.level[v] == TOP_COLUMNS) ++counted;
  }
  return counted;
}

// Each table against what the code below writes into it, for every order
// from TOP_COLUMNS to MAX_ORDER (all of them grow with the order).
static_assert(built_tree_nodes(MAX_ORDER, false) == MAX_NODES,
              "the row-set tree must fill its table exactly");
static_assert(built_tree_nodes(MAX_ORDER, true) == MAX_ROW_SETS,
              "each leaf of the tree is a row set with a row of top factors");
static_assert(run_cell(RUNS - 1, MAX_ORDER, MAX_ORDER + 1) < RUN_CELLS,
              "the last run, below row MAX_ORDER, has a cell");
static_assert(TOP_COLUMNS < PERM_SLOTS && MAX_LOWER < PERM_SLOTS,
              "the top orders and the lower arrangements run by plain changes");

// Copies the elements of the matrix of order n out of its buffer.
// NOLINTNEXTLINE(misc-definitions-in-headers): internal linkage, a copy for each build.
void load_elements(std::int32_t n, const MatrixBuffer& matrix, Elements& elements) {
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) {
      elements[i][j] = static_cast<std::uint32_t>(matrix[(i - 1) * n + j]);
    }
  }
}

// Tabulates every top factor: the product of the elements at the top rows
// p1..pt and the top columns in order j, signed by the parity of all of the
// permutation but its lower arrangement. The tree shares the products of
// p1..pk between row sets.
// NOLINTNEXTLINE(misc-definitions-in-headers): internal linkage, a copy for each build.
void tabulate_top_factors(std::int32_t nodes, std::int32_t sets, SharedTables& shared) {
  const Elements& elements = shared.elements;
  const RowSetTree& tree = shared.tree;
  std::uint32_t* const partial = shared.partial;
  // The top orders by plain changes, so that order j has the parity of j.
  std::int32_t columns[PERM_SLOTS];
  for (std::int32_t k = 0; k < PERM_SLOTS; ++k) columns[k] = k;
  LevelArray counter;
  LevelArray direction;
  start_plain_changes(counter, direction);
  partial[0] = 1;
  const std::int32_t first_leaf = nodes - sets;
  for (std::int32_t j = 0; j < TOP_ORDERS; ++j) {
    if (j > 0) apply_next_swap(counter, direction, TOP_COLUMNS, columns);
    for (std::int32_t v = 1; v < nodes; ++v) {
      partial[v] = partial[tree.parent[v]] * elements[tree.row[v]][columns[tree.level[v]]];
    }
    // Every top column is smaller than every lower one, so each lower
    // column placed above a top row is one more inversion.
    for (std::int32_t c = 0; c < sets; ++c) {
      const std::int32_t v = first_leaf + c;
      shared.top[c][j] = (tree.inversions[v] + j) % 2 != 0 ? 0u - partial[v] : partial[v];
    }
  }
}

// A batch handles one lower arrangement in each lane of V, which is either
// std::uint32_t (one lane) or a vector of them.
template <typename V>
constexpr std::int32_t LANES = static_cast<std::int32_t>(sizeof(V) / sizeof(std::uint32_t));

// The tables whose entries are lanes of V, for one batch of arrangements.
template <typename V>
struct LaneTables {
  // lower[q][lane]: the lower column at position q of each lane's arrangement.
  std::int32_t lower[PERM_SLOTS][LANES<V>];
  // factors[s][i]: the element that row i takes when s top rows stand above
  // it, that is, row i and the arrangement's column at position i - s.
  V factors[RUNS][ROW_BOUNDS];
  // runs[run_cell(s, a, b)]: the product of run s when it lies between top
  // rows a and b, that is, of rows a + 1 to b - 1.
  V runs[RUN_CELLS];
  // upper[v]: the product of the runs above node v's last top row.
  V upper[MAX_NODES];
};

// Gathers the row factors of every lane's arrangement.
template <typename V>
void gather_row_factors(std::int32_t n, const Elements& elements, LaneTables<V>& lanes) {
  const std::int32_t m = n - TOP_COLUMNS;
  for (std::int32_t s = 0; s < RUNS; ++s) {
    for (std::int32_t i = s + 1; i <= s + m; ++i) {
      std::uint32_t column_elements[LANES<V>];
      for (std::int32_t lane = 0; lane < LANES<V>; ++lane) {
        column_elements[lane] = elements[i][lanes.lower[i - s][lane]];
      }
      std::memcpy(&lanes.factors[s][i], column_elements, sizeof(V));
    }
  }
}

// Tabulates the product of each run for every pair of top rows around it.
// Run s lies below top row a = ps (p0 = 0), and above b = ps+1 (pt+1 = n + 1).
template <typename V>
void tabulate_runs(std::int32_t n, LaneTables<V>& lanes) {
  const std::int32_t m = n - TOP_COLUMNS;
  const V one = V{} + 1u;
  V* const runs = lanes.runs;
  for (std::int32_t s = 0; s < RUNS; ++s) {
    const std::int32_t last_a = s == 0 ? 0 : s + m;
    for (std::int32_t a = s; a <= last_a; ++a) {
      runs[run_cell(s, a, a + 1)] = one;
      for (std::int32_t b = a + 2; b <= s + m + 1; ++b) {
        runs[run_cell(s, a, b)] = runs[run_cell(s, a, b - 1)] * lanes.factors[s][b - 1];
      }
    }
  }
  // The run below the last top row goes with the run above it, so that the
  // runs of a row set take one multiplication fewer.
  const std::int32_t t = TOP_COLUMNS;
  for (std::int32_t a = t - 1; a <= t - 1 + m; ++a) {
    for (std::int32_t b = a + 1; b <= n; ++b) {
      runs[run_cell(t - 1, a, b)] *= runs[run_cell(t, b, n + 1)];
    }
  }
}

// Multiplies out the runs of every node of the tree: the runs above its
// last top row. At a leaf, with the run below folded in, that is all the
// runs of its row set.
template <typename V>
void multiply_runs(const RowSetTree& tree, std::int32_t nodes, LaneTables<V>& lanes) {
  V* const upper = lanes.upper;
  upper[0] = V{} + 1u;
  for (std::int32_t v = 1; v < nodes; ++v) {
    upper[v] = upper[tree.parent[v]] * lanes.runs[tree.run[v]];
  }
}

// Adds run_product x factors[k] into acc[k] for every k in K: each
// accumulator takes a product of its own. Written as a fold rather than a
// loop, so that no compiler turns it into a loop over k inside a loop over
// the row sets, with the accumulators in memory.
template <typename V, std::size_t... K>
void multiply_add_each(V (&acc)[sizeof...(K)], const V& run_product, const std::uint32_t* factors,
                       std::index_sequence<K...> /*accumulators*/) {
  ((acc[K] += run_product * factors[K]), ...);
}

// Forms every product (runs of a row set) x (top factor) and sets `sums` to
// their sum in each lane; run_products[c] holds the runs of row set c.
// ACCUMULATORS top orders are taken at a time, each with an accumulator of
// its own that stays in a register. One accumulator for all of them would
// let the compiler turn runs * f0 + runs * f1 + ... into
// runs * (f0 + f1 + ...), which no longer forms each product.
template <typename V, std::size_t ACCUMULATORS>
void sum_lane_products(const V* run_products, std::int32_t sets, const TopFactors& top, V& sums) {
  static_assert(TOP_ORDERS % ACCUMULATORS == 0, "the accumulators must cover the top orders");
  sums = V{};
  for (std::size_t first = 0; first < TOP_ORDERS; first += ACCUMULATORS) {
    V acc[ACCUMULATORS] = {};
    for (std::int32_t c = 0; c < sets; ++c) {
      multiply_add_each(acc, run_products[c], &top[c][first],
                        std::make_index_sequence<ACCUMULATORS>());
    }
    for (const V& a : acc) sums += a;
  }
}

// Forms and adds every product of one batch of arrangements, the first of
// them arrangement number `first`, and returns their signed sum over the
// first `live` lanes.
//
// Never inlined, so that the work is a call per batch: an engine that runs
// WebAssembly first with a quick compiler, and then with an optimising one,
// can switch only between calls, and a determinant that is a single call
// would run at the quick compiler's speed to its end. It is called from two
// places, which also keeps it a function of its own through binaryen
// (clang runs its wasm-opt after linking, where it is installed), which
// inlines any function that has a single call.
template <typename V, std::size_t ACCUMULATORS>
[[gnu::noinline]] std::uint32_t sum_arrangement_batch(std::int32_t n, std::int32_t nodes,
                                                      std::int32_t sets, const SharedTables& shared,
                                                      LaneTables<V>& lanes, std::uint32_t first,
                                                      std::int32_t live) {
  gather_row_factors<V>(n, shared.elements, lanes);
  tabulate_runs<V>(n, lanes);
  multiply_runs<V>(shared.tree, nodes, lanes);
  V sums;
  sum_lane_products<V, ACCUMULATORS>(&lanes.upper[nodes - sets], sets, shared.top, sums);

  // Plain changes alternate the parity: arrangement a has the parity of a.
  std::uint32_t lane_sums[LANES<V>];
  std::memcpy(lane_sums, &sums, sizeof(V));
  std::uint32_t total = 0;
  for (std::int32_t lane = 0; lane < live; ++lane) {
    total = (first + static_cast<std::uint32_t>(lane)) % 2 == 0 ? total + lane_sums[lane]
                                                                : total - lane_sums[lane];
  }
  return total;
}

// Runs through every arrangement of the lower columns, LANES<V> at a time,
// and returns the signed sum of all n! products. An order outside
// TOP_COLUMNS..MAX_ORDER, which the tables do not fit, gives 0.
template <typename V, std::size_t ACCUMULATORS>
std::uint32_t sum_over_arrangements(std::int32_t n, const MatrixBuffer& matrix,
                                    SharedTables& shared, LaneTables<V>& lanes) {
  if (n < TOP_COLUMNS || n > MAX_ORDER) return 0;
  load_elements(n, matrix, shared.elements);
  const std::int32_t nodes = build_row_set_tree(n, shared.tree);
  const std::int32_t sets = binomial(n, TOP_COLUMNS);
  tabulate_top_factors(nodes, sets, shared);

  const std::int32_t m = n - TOP_COLUMNS;
  LevelArray counter;
  LevelArray direction;
  start_plain_changes(counter, direction);
  std::int32_t columns[PERM_SLOTS];
  for (std::int32_t q = 0; q < PERM_SLOTS; ++q) columns[q] = TOP_COLUMNS + q;

  // Lanes past the last arrangement keep a real column, so that what they
  // compute (and the sum leaves out) is read from the matrix.
  for (std::int32_t q = 0; q < PERM_SLOTS; ++q) {
    for (std::int32_t lane = 0; lane < LANES<V>; ++lane) lanes.lower[q][lane] = TOP_COLUMNS + 1;
  }
  std::uint32_t sum = 0;
  std::int32_t live = 0;
  const std::uint32_t arrangements = static_cast<std::uint32_t>(permutations(m));
  for (std::uint32_t arrangement = 0; arrangement < arrangements; ++arrangement) {
    // The first arrangement is the identity itself.
    if (arrangement > 0) apply_next_swap(counter, direction, m, columns);
    for (std::int32_t q = 1; q <= m; ++q) lanes.lower[q][live] = columns[q];
    if (++live == LANES<V>) {
      const std::uint32_t first = arrangement + 1 - static_cast<std::uint32_t>(live);
      sum += sum_arrangement_batch<V, ACCUMULATORS>(n, nodes, sets, shared, lanes, first, live);
      live = 0;
    }
  }
  if (live > 0) {
    const std::uint32_t first = arrangements - static_cast<std::uint32_t>(live);
    // GCOVR_EXCL_BR_START: the tests' one-lane loop fills every batch, so
    // its copy of this call, with the edge an exception would take, never runs.
    sum += sum_arrangement_batch<V, ACCUMULATORS>(n, nodes, sets, shared, lanes, first, live);
    // GCOVR_EXCL_BR_STOP
  }
  return sum;
}

}  // namespace

#endif  // DETCHECK_ARITH_PRODUCT_SUM_KERNEL_H
