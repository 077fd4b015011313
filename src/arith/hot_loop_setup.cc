// The hot loop's set-up: the elements, the row-set tree and the top factors.
#include "arith/hot_loop_setup.h"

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

}  // namespace

SharedTables shared_tables;

void set_up_shared_tables(std::int32_t n, const MatrixBuffer& matrix) {
  load_elements(n, matrix, shared_tables.elements);
  shared_tables.nodes = build_row_set_tree(n, shared_tables.tree);
  shared_tables.sets = binomial(n, TOP_COLUMNS);
  tabulate_top_factors(shared_tables.nodes, shared_tables.sets, shared_tables);
}
