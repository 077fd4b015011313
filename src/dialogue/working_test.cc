// Tests of the working: the terms listed, held against an enumeration of their own.
#include "dialogue/working.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arith/determinant.h"
#include "arith/determinant_direct.h"
#include "testing/berkowitz.h"
#include "testing/console_capture.h"
#include "testing/test_matrices.h"

namespace {

// One term line read back from the output.
struct ListedTerm {
  int number = 0;
  char sign = '?';
  std::vector<std::int32_t> columns;
  std::vector<std::int32_t> factors;
  std::int32_t product = 0;
  bool wrapped = false;
  std::int32_t sum = 0;
};

// Reads "N S columns C...: F x F ... = P[ wrapped], sum S" back; fails the
// test where a line does not have that form.
ListedTerm read_term(const std::string& line, std::int32_t order) {
  ListedTerm term;
  std::istringstream in(line);
  std::string word;
  in >> term.number >> term.sign >> word;
  EXPECT_EQ(word, "columns") << line;
  for (std::int32_t i = 0; i < order; ++i) {
    std::int32_t column = 0;
    in >> column;
    term.columns.push_back(column);
  }
  EXPECT_EQ(in.get(), ':') << line;
  for (std::int32_t i = 0; i < order; ++i) {
    if (i > 0) {
      in >> word;
      EXPECT_EQ(word, "x") << line;
    }
    std::int32_t factor = 0;
    in >> factor;
    term.factors.push_back(factor);
  }
  in >> word >> term.product >> word;
  term.wrapped = word == "wrapped,";
  if (term.wrapped) {
    EXPECT_EQ(word, "wrapped,") << line;
  } else {
    EXPECT_EQ(word, ",") << line;
  }
  in >> word >> term.sum;
  EXPECT_EQ(word, "sum") << line;
  EXPECT_TRUE(in && in.peek() == EOF) << line;
  return term;
}

// The permutations of 1..order in plain-changes order, made apart from the
// program: Johnson and Trotter's mobile elements (the largest element that
// points at a smaller neighbour moves; all larger ones turn round), read
// mirrored, last position first and each value v as order + 1 - v, which
// starts with the swap of the first two. The identity comes last.
std::vector<std::vector<std::int32_t>> plain_changes(std::int32_t order) {
  std::vector<std::int32_t> values(static_cast<std::size_t>(order));
  std::vector<int> pointing(values.size(), -1);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int32_t>(i) + 1;
  std::vector<std::vector<std::int32_t>> list;
  for (;;) {
    std::ptrdiff_t mobile = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::ptrdiff_t next = static_cast<std::ptrdiff_t>(i) + pointing[i];
      if (next < 0 || next >= static_cast<std::ptrdiff_t>(values.size())) continue;
      if (values[static_cast<std::size_t>(next)] > values[i]) continue;
      if (mobile < 0 || values[i] > values[static_cast<std::size_t>(mobile)]) {
        mobile = static_cast<std::ptrdiff_t>(i);
      }
    }
    if (mobile < 0) break;
    const std::int32_t moved = values[static_cast<std::size_t>(mobile)];
    const auto to = static_cast<std::size_t>(mobile + pointing[static_cast<std::size_t>(mobile)]);
    std::swap(values[static_cast<std::size_t>(mobile)], values[to]);
    std::swap(pointing[static_cast<std::size_t>(mobile)], pointing[to]);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] > moved) pointing[i] = -pointing[i];
    }
    std::vector<std::int32_t> mirrored;
    for (auto v = values.rbegin(); v != values.rend(); ++v) mirrored.push_back(order + 1 - *v);
    list.push_back(mirrored);
  }
  // The walk ends one swap before its start; the last term is the identity.
  std::vector<std::int32_t> identity(values.size());
  for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<std::int32_t>(i) + 1;
  list.push_back(identity);
  return list;
}

bool is_odd(const std::vector<std::int32_t>& perm) {
  bool odd = false;
  for (std::size_t i = 0; i < perm.size(); ++i) {
    for (std::size_t j = i + 1; j < perm.size(); ++j) odd = odd != (perm[i] > perm[j]);
  }
  return odd;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Lists the terms of the matrix and holds each line against the
// enumeration above, and the last sum against the determinant.
void check_terms(const MatrixBuffer& matrix, std::int32_t order) {
  CapturedConsole console("");
  print_terms(matrix);
  const std::vector<std::string> lines = lines_of(console.output());
  const std::vector<std::vector<std::int32_t>> expected = plain_changes(order);
  ASSERT_GE(lines.size(), expected.size() + 1);
  EXPECT_EQ(lines[0], TERMS_HEADING);

  std::uint32_t sum = 0;
  bool any_wrapped = false;
  for (std::size_t t = 0; t < expected.size(); ++t) {
    const ListedTerm term = read_term(lines[t + 1], order);
    const std::vector<std::int32_t>& perm = expected[t];
    EXPECT_EQ(term.number, static_cast<int>(t) + 1);
    EXPECT_EQ(term.columns, perm);
    EXPECT_EQ(term.sign, is_odd(perm) ? '-' : '+');
    std::uint32_t product = 1;
    long double exact = 1;
    for (std::size_t i = 0; i < perm.size(); ++i) {
      const std::int32_t factor = matrix[static_cast<std::int32_t>(i) * order + perm[i]];
      EXPECT_EQ(term.factors[i], factor);
      product *= static_cast<std::uint32_t>(factor);
      exact *= factor;  // exact below 2^53 at least, and far outside the range beyond
    }
    EXPECT_EQ(term.product, static_cast<std::int32_t>(product));
    const bool wraps = exact < INT32_MIN || exact > INT32_MAX;
    EXPECT_EQ(term.wrapped, wraps) << lines[t + 1];
    any_wrapped = any_wrapped || wraps;
    sum = is_odd(perm) ? sum - product : sum + product;
    EXPECT_EQ(term.sum, static_cast<std::int32_t>(sum));
  }
  // The last sum is the determinant the program prints, whichever form
  // computed it, and the yardstick's.
  EXPECT_EQ(static_cast<std::int32_t>(sum), determinant(matrix));
  EXPECT_EQ(static_cast<std::int32_t>(sum), berkowitz_determinant(matrix));
  // The note on wrapping ends the block only where a term wrapped.
  EXPECT_EQ(lines.size(), expected.size() + (any_wrapped ? 2 : 1));
}

// Matrices to list: small values (no product wraps, many equal terms) and
// any 32-bit values (nearly every product wraps).
TEST(PrintTerms, ListsEveryTermAsAnEnumerationOfItsOwnGivesIt) {
  std::mt19937 random(20270102);
  std::uniform_int_distribution<std::int32_t> small(-9, 9);
  for (std::int32_t order = 2; order <= MAX_LISTED_ORDER; ++order) {
    for (const bool any_values : {false, true}) {
      for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << order << "x" << order << " round " << round);
        MatrixBuffer matrix;
        fill_random(matrix, order, random);
        if (!any_values) {
          for (std::int32_t cell = 1; cell <= order * order; ++cell) matrix[cell] = small(random);
        }
        check_terms(matrix, order);
      }
    }
  }
}

// The block at its edges: where it lists nothing, and where it only counts.
struct Unlisted {
  std::int32_t shape;
  const char* output;
};

const Unlisted UNLISTED[] = {
    // a refused order has no terms, and the refusal is the determinant's
    {101, ""},
    {0, ""},
    {-303, ""},
    // an order above the largest would be counted past 12!, in 32 bits
    {1313, ""},
    // too many to list: the count alone
    {606, "720 terms were summed, too many to list: terms are listed up to 5x5.\n"},
    {1212, "479001600 terms were summed, too many to list: terms are listed up to 5x5.\n"},
};

TEST(PrintTerms, CountsWhatItCannotList) {
  for (const Unlisted& u : UNLISTED) {
    SCOPED_TRACE(u.shape);
    MatrixBuffer matrix;
    fill_matrix(matrix, u.shape, {});
    CapturedConsole console("");
    print_terms(matrix);
    const std::string heading = *u.output == '\0' ? "" : std::string(TERMS_HEADING) + "\n";
    EXPECT_EQ(console.output(), heading + u.output);
  }
}

// The edges of the 32-bit range, where a wrapped product looks like a true one.
struct Factors {
  std::vector<std::int32_t> factors;
  bool fits;
};

const Factors FACTORS[] = {
    {{65536, -32768}, true},    // -2^31 is in the range
    {{65536, 32768}, false},    // +2^31 is not
    {{-65536, -32768}, false},  // nor is it with two minus signs
    {{INT32_MIN, -1}, false},   // 2^31 again, from the lowest value
    {{INT32_MIN, 1}, true},
    {{65536, 65536, 0}, true},        // a zero after a product far out brings it back
    {{65536, 65536, -1, -1}, false},  // the cap holds a magnitude out of the range
    {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, false},  // no 64-bit overflow
    {{46341, 46341}, false},                                           // just above 2^31
    {{46340, 46340}, true},                                            // just below
};

TEST(ProductFits, TellsTheTrueProductFromAWrappedOne) {
  for (const Factors& f : FACTORS) {
    SCOPED_TRACE(testing::PrintToString(f.factors));
    EXPECT_EQ(product_fits(f.factors.data(), static_cast<std::int32_t>(f.factors.size())), f.fits);
  }
}

TEST(PrintIdentity, SaysWhetherBothSidesAgree) {
  {
    CapturedConsole console("");
    print_identity(65536, 65536, 0);
    EXPECT_EQ(console.output(), "det(AB) = det(A) x det(B) holds: both sides are 0 modulo 2^32.\n");
  }
  {
    // Never so in the program: a fault in the determinant or the product.
    CapturedConsole console("");
    print_identity(-2, -2, 5);
    EXPECT_EQ(console.output(),
              "det(AB) = det(A) x det(B) fails: det(AB) is 5 and det(A) x det(B) is 4.\n");
  }
}

}  // namespace
