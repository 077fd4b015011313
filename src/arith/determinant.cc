// The determinant from its definition: a signed sum over all n! permutations.
#include "arith/determinant.h"

#include "arith/plain_changes.h"
#include "arith/wrap.h"
#include "matrix/console.h"

// Every product is formed and added, n! of them for every call; what makes it
// fast is sharing the work around each product, not skipping any.
//
// A permutation takes one column from each row. Split the columns into the
// top columns 1..t (t = 3, or n when n is smaller) and the lower columns
// t+1..n. Every permutation is then, in one way only:
//   - an arrangement of the lower columns, in plain-changes order;
//   - a set of t rows p1 < ... < pt that the top columns take;
//   - an order of the top columns over those rows.
// The lower columns fill the other rows in their arrangement's order, so they
// form t + 1 runs: rows above p1, between p1 and p2, ..., below pt; in run s
// row i takes the arrangement's column i - s. The product is
//   (product of the runs) x (signed product of the top elements),
// where the first factor depends on the arrangement and the row set, and the
// second only on the matrix, the row set and the order, so it is tabulated
// once a call. Each product is still its own multiplication.
//
// Arrangements are handled LANES at a time, side by side, in loops of fixed
// trip count that the compiler vectorises.

// With DETCHECK_VECTOR_CLONES the batch loop is also built for AVX2 and the
// wider code is chosen at run time when the processor has it.
#if defined(DETCHECK_VECTOR_CLONES)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif

namespace {

constexpr std::int32_t MIN_ORDER = 2;

// Levels placed by tables instead of by the plain-changes scan.
constexpr std::int32_t TOP_LEVELS = 3;
// Row sets for the top columns: at most 12 choose 3.
constexpr std::int32_t MAX_ROW_SETS = 220;
// Orders of the top columns over a row set: at most 3!.
constexpr std::int32_t MAX_TOP_ORDERS = 6;
// Lower arrangements handled side by side; even, so that each lane keeps
// one parity (see add_batch).
constexpr std::int32_t LANES = 16;
static_assert(LANES % 2 == 0, "lane parity needs an even lane count");
// Row and column numbers 0 to MAX_ORDER + 1: a bound on either side.
constexpr std::int32_t ROW_BOUNDS = MAX_ORDER + 2;

using Lanes = std::uint32_t[LANES];
// The matrix's elements as unsigned values, indexed from 1 like the rows.
using Elements = std::uint32_t[ROW_BOUNDS][ROW_BOUNDS];
// bounds[c] = 0, the top rows of set c, n + 1.
using RowSets = std::int32_t[MAX_ROW_SETS][TOP_LEVELS + 2];
// top[c][j]: the signed top factor of order j over row set c.
using TopFactors = std::uint32_t[MAX_ROW_SETS][MAX_TOP_ORDERS];
// The lower column at each position of the arrangement, for each lane.
using Arrangements = std::int32_t[PERM_SLOTS][LANES];
// A product of runs for each pair of bounds, for each lane.
using PairTable = Lanes[ROW_BOUNDS][ROW_BOUNDS];

std::uint32_t factorial(std::int32_t k) {
  std::uint32_t product = 1;
  for (std::int32_t f = 2; f <= k; ++f) product *= static_cast<std::uint32_t>(f);
  return product;
}

// Writes the refusal line for an order outside MIN_ORDER..MAX_ORDER. Below
// the range the line has always named the buffer size, 220, as its upper
// limit; above it, it names the true limit.
void refuse_order(std::int32_t order) {
  const std::int32_t upper = order < MIN_ORDER ? MATRIX_CELLS : MAX_ORDER;
  write_formatted("Input %d  not between limits  2 and %d\n", order, upper);
}

// Lists every set of t rows out of n in increasing order, each with the
// bounds 0 and n + 1 around it; returns how many there are.
std::int32_t list_row_sets(std::int32_t n, std::int32_t t, RowSets& bounds) {
  std::int32_t rows[TOP_LEVELS + 2];
  for (std::int32_t k = 0; k <= t; ++k) rows[k] = k;
  rows[t + 1] = n + 1;
  std::int32_t count = 0;
  for (;;) {
    for (std::int32_t k = 0; k <= t + 1; ++k) bounds[count][k] = rows[k];
    ++count;
    // The next set: raise the last row that can still move, and pack the
    // rows after it right behind it.
    std::int32_t k = t;
    while (k >= 1 && rows[k] == n - t + k) --k;
    if (k == 0) return count;
    ++rows[k];
    for (std::int32_t after = k + 1; after <= t; ++after) rows[after] = rows[after - 1] + 1;
  }
}

// For each order of the top columns and each row set, tabulates the product
// of the t top elements with the sign of everything but the lower
// arrangement. Returns the number of orders, t!.
std::int32_t tabulate_top_factors(const Elements& elements, std::int32_t t, const RowSets& bounds,
                                  std::int32_t sets, TopFactors& top) {
  // The orders of the top columns, by plain changes: order j has parity j mod 2.
  const std::int32_t orders = static_cast<std::int32_t>(factorial(t));
  std::int32_t columns[PERM_SLOTS];
  for (std::int32_t k = 0; k < PERM_SLOTS; ++k) columns[k] = k;
  LevelArray counter;
  LevelArray direction;
  start_plain_changes(counter, direction);
  for (std::int32_t j = 0; j < orders; ++j) {
    if (j > 0) apply_next_swap(counter, direction, t, columns);
    for (std::int32_t c = 0; c < sets; ++c) {
      // The sign of a permutation is that of its arrangement (the caller's
      // business), times that of the top order, times one more inversion
      // for each lower column placed above a top row, as every top column is
      // smaller than every lower one: (p1 - 1) + (p2 - 2) + ... of them.
      std::int32_t lower_above = 0;
      std::uint32_t product = 1;
      for (std::int32_t k = 1; k <= t; ++k) {
        lower_above += bounds[c][k] - k;
        product *= elements[bounds[c][k]][columns[k]];
      }
      top[c][j] = (lower_above + j) % 2 != 0 ? 0u - product : product;
    }
  }
  return orders;
}

// Row factors: factors[s][i] is the element that row i takes when s top rows
// stand above it, that is row i and the arrangement's column i - s.
using RowFactors = Lanes[TOP_LEVELS + 1][ROW_BOUNDS];

// Gathers the row factors of every lane's arrangement.
inline void gather_row_factors(std::int32_t n, std::int32_t t, const Elements& elements,
                               const Arrangements& lower, RowFactors& factors) {
  for (std::int32_t s = 0; s <= t; ++s) {
    for (std::int32_t i = s + 1; i <= s + n - t; ++i) {
      for (std::int32_t lane = 0; lane < LANES; ++lane) {
        factors[s][i][lane] = elements[i][lower[i - s][lane]];
      }
    }
  }
}

// Tabulates head[p1][p2], the runs above p1 and between p1 and p2, and
// tail[p2][p3], the runs between p2 and p3 and below p3, so that the runs of
// a row set multiply to head[b1][b2] x tail[b2][b3] with its bounds b1..b3.
// With two top rows b3 is the bound n + 1, and tail is the run below p2.
inline void tabulate_runs(std::int32_t n, std::int32_t t, const RowFactors& factors,
                          PairTable& head, PairTable& tail) {
  const std::int32_t m = n - t;
  // above[p]: rows 1 to p - 1 above a first top row p.
  // below[p]: rows p + 1 to n below a last top row p.
  Lanes above[ROW_BOUNDS];
  Lanes below[ROW_BOUNDS];
  for (std::int32_t lane = 0; lane < LANES; ++lane) above[1][lane] = 1;
  for (std::int32_t p = 2; p <= m + 1; ++p) {
    for (std::int32_t lane = 0; lane < LANES; ++lane) {
      above[p][lane] = above[p - 1][lane] * factors[0][p - 1][lane];
    }
  }
  for (std::int32_t lane = 0; lane < LANES; ++lane) below[n][lane] = 1;
  for (std::int32_t p = n - 1; p >= t; --p) {
    for (std::int32_t lane = 0; lane < LANES; ++lane) {
      below[p][lane] = factors[t][p + 1][lane] * below[p + 1][lane];
    }
  }

  for (std::int32_t p1 = 1; p1 <= m + 1; ++p1) {
    for (std::int32_t lane = 0; lane < LANES; ++lane) head[p1][p1 + 1][lane] = above[p1][lane];
    for (std::int32_t p2 = p1 + 2; p2 <= m + 2; ++p2) {
      for (std::int32_t lane = 0; lane < LANES; ++lane) {
        head[p1][p2][lane] = head[p1][p2 - 1][lane] * factors[1][p2 - 1][lane];
      }
    }
  }
  if (t < TOP_LEVELS) {
    for (std::int32_t p2 = t; p2 <= n; ++p2) {
      for (std::int32_t lane = 0; lane < LANES; ++lane) tail[p2][n + 1][lane] = below[p2][lane];
    }
    return;
  }
  for (std::int32_t p3 = 3; p3 <= n; ++p3) {
    for (std::int32_t lane = 0; lane < LANES; ++lane) tail[p3 - 1][p3][lane] = below[p3][lane];
    for (std::int32_t p2 = p3 - 2; p2 >= 2; --p2) {
      for (std::int32_t lane = 0; lane < LANES; ++lane) {
        tail[p2][p3][lane] = factors[2][p2 + 1][lane] * tail[p2 + 1][p3][lane];
      }
    }
  }
}

// Forms every product of the batch, rest x top factor, and adds it into the
// accumulator of its top order.
inline void add_products(const PairTable& head, const PairTable& tail, const RowSets& bounds,
                         std::int32_t sets, const TopFactors& top, std::int32_t orders,
                         Lanes (&sums)[MAX_TOP_ORDERS]) {
  Lanes rest[MAX_ROW_SETS];  // the product of the runs, for each row set
  for (std::int32_t c = 0; c < sets; ++c) {
    const Lanes& h = head[bounds[c][1]][bounds[c][2]];
    const Lanes& r = tail[bounds[c][2]][bounds[c][3]];
    for (std::int32_t lane = 0; lane < LANES; ++lane) rest[c][lane] = h[lane] * r[lane];
  }
  // One accumulator per top order: summed into one, the compiler could turn
  // rest * f0 + rest * f1 + ... into rest * (f0 + f1 + ...), which would no
  // longer form each product.
  for (std::int32_t j = 0; j < orders; ++j) {
    for (std::int32_t lane = 0; lane < LANES; ++lane) sums[j][lane] = 0;
    for (std::int32_t c = 0; c < sets; ++c) {
      const std::uint32_t f = top[c][j];
      for (std::int32_t lane = 0; lane < LANES; ++lane) sums[j][lane] += rest[c][lane] * f;
    }
  }
}

// Forms and adds every product of one batch of lower arrangements, and
// returns their signed sum over the first `live` lanes.
VECTOR_CLONES std::uint32_t add_batch(std::int32_t n, std::int32_t t, const Elements& elements,
                                      const Arrangements& lower, const RowSets& bounds,
                                      std::int32_t sets, const TopFactors& top, std::int32_t orders,
                                      std::int32_t live) {
  RowFactors factors;
  gather_row_factors(n, t, elements, lower, factors);
  PairTable head;
  PairTable tail;
  tabulate_runs(n, t, factors, head, tail);
  Lanes sums[MAX_TOP_ORDERS];
  add_products(head, tail, bounds, sets, top, orders, sums);

  // Consecutive arrangements alternate in parity and a batch holds an even
  // number of them, so lane l always holds arrangements of parity l mod 2.
  std::uint32_t total = 0;
  for (std::int32_t lane = 0; lane < live; ++lane) {
    for (std::int32_t j = 0; j < orders; ++j) {
      total = lane % 2 == 0 ? total + sums[j][lane] : total - sums[j][lane];
    }
  }
  return total;
}

// Runs through every arrangement of the lower columns, a batch of LANES at
// a time, and returns the signed sum of all n! products.
std::uint32_t add_arrangements(std::int32_t n, std::int32_t t, const Elements& elements,
                               const RowSets& bounds, std::int32_t sets, const TopFactors& top,
                               std::int32_t orders) {
  // Plain changes over the lower columns t+1..n, from the identity.
  LevelArray counter;
  LevelArray direction;
  start_plain_changes(counter, direction);
  std::int32_t columns[PERM_SLOTS];
  for (std::int32_t q = 0; q < PERM_SLOTS; ++q) columns[q] = t + q;

  // Lanes past the last arrangement keep column t + 1, a real column, so
  // that what they compute (and the sum leaves out) is read from the matrix.
  Arrangements lower;
  for (std::int32_t q = 0; q < PERM_SLOTS; ++q) {
    for (std::int32_t lane = 0; lane < LANES; ++lane) lower[q][lane] = t + 1;
  }
  std::uint32_t sum = 0;
  std::uint32_t arrangement = 0;
  const std::uint32_t arrangements = factorial(n - t);
  while (arrangement < arrangements) {
    std::int32_t live = 0;
    for (; live < LANES && arrangement < arrangements; ++live, ++arrangement) {
      // The first arrangement is the identity itself.
      if (arrangement > 0) apply_next_swap(counter, direction, n - t, columns);
      for (std::int32_t q = 1; q <= n - t; ++q) lower[q][live] = columns[q];
    }
    sum += add_batch(n, t, elements, lower, bounds, sets, top, orders, live);
  }
  return sum;
}

}  // namespace

std::int32_t determinant(const MatrixBuffer& matrix) {
  const std::int32_t n = matrix[0] % SHAPE_BASE;
  if (n < MIN_ORDER || n > MAX_ORDER) {
    refuse_order(n);
    return 0;
  }
  const std::int32_t t = n < TOP_LEVELS ? n : TOP_LEVELS;

  Elements elements;
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) {
      elements[i][j] = static_cast<std::uint32_t>(matrix[(i - 1) * n + j]);
    }
  }
  RowSets bounds;
  const std::int32_t sets = list_row_sets(n, t, bounds);
  TopFactors top;
  const std::int32_t orders = tabulate_top_factors(elements, t, bounds, sets, top);
  return to_int32(add_arrangements(n, t, elements, bounds, sets, top, orders));
}
