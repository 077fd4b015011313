// The determinant's hot loop, written once over the type that holds its lanes.
//
// Included by product_sum_plain.cc, product_sum_avx2.cc and
// product_sum_avx512.cc, each compiled for its own instruction set, and by
// product_sum_test.cc, which counts the products the loop forms. Every
// function here has internal linkage, inside an unnamed namespace, so that
// the linker never takes a copy built for one instruction set in place of
// another. What does not depend on the lanes, the set-up of the tables of
// plain numbers, is in hot_loop_setup.cc, built once for the baseline.
//
// Its tables live in static storage, not on the stack, so that a call needs
// only a small frame: one SharedTables for every build, and one LaneTables
// in each build, whose entries are that build's vectors. A call sets up all
// that it reads and keeps nothing for the next; the program has one
// thread, so one set of tables is enough.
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

#include "arith/hot_loop_setup.h"

// NOLINTNEXTLINE(cert-dcl59-cpp): each build of the hot loop has a copy of its own.
namespace {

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
// would run at the quick compiler's speed to its end. Binaryen, which
// optimises the module again after the link, takes no such attribute:
// that it leaves the function apart is checked on the built module and on
// the page's (scripts/check_batch_call.sh).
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
                                    LaneTables<V>& lanes) {
  if (n < TOP_COLUMNS || n > MAX_ORDER) return 0;
  set_up_shared_tables(n, matrix);
  const SharedTables& shared = shared_tables;
  const std::int32_t nodes = shared.nodes;
  const std::int32_t sets = shared.sets;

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
