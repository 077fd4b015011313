// Tests of the determinant: known values, wrap-around, refusals, det(AB).
#include "arith/determinant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arith/determinant_direct.h"
#include "arith/matrix_product.h"
#include "matrix/wrap.h"
#include "testing/berkowitz.h"
#include "testing/console_capture.h"
#include "testing/test_matrices.h"

namespace {

struct Known {
  std::int32_t shape;
  std::initializer_list<std::int32_t> elements;
  std::int32_t expected;
};

const Known KNOWN[] = {
    {202, {7, -2, 5, 3}, 31},
    // the sign of each product: odd permutations must be subtracted
    {303, {2, -3, 1, 4, 0, -5, -1, 6, 3}, 105},
    {404, {2, 0, 1, 3, -1, 4, 0, 2, 3, 1, -2, 0, 0, 5, 1, -1}, 172},
    // 65536 * 65536 wraps to 0, leaving -(2 * 3)
    {202, {65536, 2, 3, 65536}, -6},
    // the row count in the shape code is not consulted
    {1202, {1, 2, 3, 4}, -2},
    // an element equal to the end mark is an ordinary element
    {202, {END_MARK, 0, 0, 1}, END_MARK},
};

TEST(Determinant, MatchesKnownValues) {
  for (const Known& k : KNOWN) {
    SCOPED_TRACE(k.shape);
    MatrixBuffer matrix;
    fill_matrix(matrix, k.shape, k.elements);
    CapturedConsole console("");
    EXPECT_EQ(determinant(matrix), k.expected);
    EXPECT_EQ(determinant_direct(matrix), k.expected);
    EXPECT_EQ(berkowitz_determinant(matrix), k.expected);
    EXPECT_EQ(console.output(), "");
  }
}

// Matrices on which every form must agree with the yardstick.
enum class Kind {
  RANDOM,      // any 32-bit values: nearly every product and sum wraps
  SMALL,       // values from -3 to 3: no wrapping, many equal products
  EXTREME,     // only INT32_MIN, INT32_MAX, -1, 0 and 1: wrapping at the edges
  ZERO_ROW,    // determinant 0: a product from a lane past the last arrangement,
               // or one that misses a row, leaves a stray value
  EQUAL_ROWS,  // products cancel in pairs only if every sign is right
};

struct Agreement {
  std::int32_t order;
  Kind kind;
};

// Every order, and each kind at small, middle and the largest orders.
const Agreement AGREEMENTS[] = {
    {2, Kind::RANDOM},      {3, Kind::RANDOM},     {4, Kind::RANDOM},      {5, Kind::RANDOM},
    {6, Kind::RANDOM},      {7, Kind::RANDOM},     {8, Kind::RANDOM},      {9, Kind::RANDOM},
    {10, Kind::RANDOM},     {11, Kind::RANDOM},    {12, Kind::RANDOM},     {3, Kind::SMALL},
    {4, Kind::SMALL},       {7, Kind::SMALL},      {10, Kind::SMALL},      {12, Kind::SMALL},
    {2, Kind::EXTREME},     {5, Kind::EXTREME},    {8, Kind::EXTREME},     {12, Kind::EXTREME},
    {2, Kind::ZERO_ROW},    {5, Kind::ZERO_ROW},   {9, Kind::ZERO_ROW},    {12, Kind::ZERO_ROW},
    {2, Kind::EQUAL_ROWS},  {6, Kind::EQUAL_ROWS}, {10, Kind::EQUAL_ROWS}, {11, Kind::EQUAL_ROWS},
    {12, Kind::EQUAL_ROWS},
};

// The direct form takes seconds from order 11 on; it is checked below that.
constexpr std::int32_t LARGEST_DIRECT_ORDER = 10;

void fill_kind(MatrixBuffer& matrix, std::int32_t order, Kind kind, std::mt19937& random) {
  fill_random(matrix, order, random);
  std::uniform_int_distribution<std::int32_t> small_value(-3, 3);
  const std::int32_t EDGES[] = {INT32_MIN, INT32_MAX, -1, 0, 1};
  std::uniform_int_distribution<std::size_t> edge(0, std::size(EDGES) - 1);
  for (std::int32_t row = 0; row < order; ++row) {
    for (std::int32_t column = 1; column <= order; ++column) {
      std::int32_t& element = matrix[row * order + column];
      if (kind == Kind::SMALL) element = small_value(random);
      if (kind == Kind::EXTREME) element = EDGES[edge(random)];
      if (kind == Kind::ZERO_ROW && row == order / 2) element = 0;
      if (kind == Kind::EQUAL_ROWS && row == order - 1) element = matrix[column];
    }
  }
}

// The matrices of AGREEMENTS, each with its determinant by the yardstick.
struct AgreementCase {
  std::string label;
  std::int32_t order;
  MatrixBuffer matrix;
  std::int32_t expected;
};

const std::vector<AgreementCase>& agreement_cases() {
  static const std::vector<AgreementCase> cases = [] {
    std::vector<AgreementCase> made(std::size(AGREEMENTS));
    std::mt19937 random(3);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const Agreement& a = AGREEMENTS[i];
      made[i].label =
          "order " + std::to_string(a.order) + ", kind " + std::to_string(static_cast<int>(a.kind));
      made[i].order = a.order;
      fill_kind(made[i].matrix, a.order, a.kind, random);
      made[i].expected = berkowitz_determinant(made[i].matrix);
    }
    return made;
  }();
  return cases;
}

TEST(Determinant, AgreesWithTheYardstick) {
  for (const AgreementCase& a : agreement_cases()) {
    SCOPED_TRACE(a.label);
    EXPECT_EQ(determinant(a.matrix), a.expected);
  }
}

// The direct form is the fast form's relative (both use plain changes), so
// it too answers to the yardstick.
TEST(DeterminantDirect, AgreesWithTheYardstick) {
  for (const AgreementCase& a : agreement_cases()) {
    if (a.order > LARGEST_DIRECT_ORDER) continue;
    SCOPED_TRACE(a.label);
    EXPECT_EQ(determinant_direct(a.matrix), a.expected);
  }
}

}  // namespace

// Names a variant in test output.
void PrintTo(Variant variant, std::ostream* out) {
  const char* const NAMES[] = {"PLAIN", "AVX2", "AVX512"};
  *out << NAMES[static_cast<int>(variant)];
}

namespace {

// Every variant, narrowest first.
const Variant VARIANTS[] = {Variant::PLAIN, Variant::AVX2, Variant::AVX512};

// Each feature by the name that the compiler's run-time library and
// Linux's /proc/cpuinfo both give it.
struct FeatureName {
  const char* name;
  bool CpuFeatures::*has;
};
const FeatureName FEATURE_NAMES[] = {
    {"avx", &CpuFeatures::avx},
    {"avx2", &CpuFeatures::avx2},
    {"fma", &CpuFeatures::fma},
    {"avx512f", &CpuFeatures::avx512f},
};

// The features named in a list of words such as "avx avx2 fma".
CpuFeatures features_named(const std::string& words) {
  CpuFeatures cpu{};
  std::istringstream list(words);
  for (std::string word; list >> word;) {
    for (const FeatureName& f : FEATURE_NAMES) {
      if (word == f.name) cpu.*f.has = true;
    }
  }
  return cpu;
}

// The variant that the test run says this processor must get, or nullptr.
// Under an emulator the system lists the host's processor, not the one
// emulated, so there the run names it (CI's runs on older processors).
const char* named_variant() { return std::getenv("DETCHECK_EXPECTED_VARIANT"); }

// Sets `cpu` to the processor's features as the system lists them, on Linux
// in the flags line of /proc/cpuinfo; false where it does not list them, or
// may list another processor's.
bool system_features(CpuFeatures& cpu) {
  if (named_variant() != nullptr) return false;
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("flags", 0) == 0) {
      cpu = features_named(line.substr(line.find(':') + 1));
      return true;
    }
  }
  return false;
}

// The features that `variant` needs and `cpu` lacks, by name: a feature is
// needed when a processor with every feature but that one cannot run it.
std::string lacking(Variant variant, const CpuFeatures& cpu) {
  std::string names;
  for (const FeatureName& f : FEATURE_NAMES) {
    CpuFeatures all_but_one = {true, true, true, true};
    all_but_one.*f.has = false;
    if (!(cpu.*f.has) && !runs_on(variant, all_but_one)) names += std::string(" ") + f.name;
  }
  return names;
}

// A processor and the widest variant it must get when every one is built.
struct Processor {
  const char* what;
  const char* features;
  Variant widest;
};

const Processor PROCESSORS[] = {
    {"Nehalem: no AVX", "", Variant::PLAIN},
    {"Sandy Bridge: AVX alone", "avx", Variant::PLAIN},
    {"Haswell: AVX2 without AVX-512", "avx avx2 fma", Variant::AVX2},
    {"Skylake-SP: AVX-512", "avx avx2 fma avx512f", Variant::AVX512},
    // mixes that no processor has: each set a build needs must count
    {"AVX2 without AVX", "avx2 fma", Variant::PLAIN},
    {"AVX-512 without FMA", "avx avx2 avx512f", Variant::AVX2},
    {"AVX-512 without AVX2", "avx fma avx512f", Variant::PLAIN},
    {"AVX-512 without AVX", "avx2 fma avx512f", Variant::PLAIN},
};

// A variant that must run on a processor becomes the widest one that is
// built here, where the build leaves some out.
Variant built_up_to(Variant variant) {
  while (!variant_built(variant)) variant = static_cast<Variant>(static_cast<int>(variant) - 1);
  return variant;
}

// A wrong condition here would send a processor to instructions it lacks,
// and the program would die at its first determinant of order 5 or more.
TEST(Dispatch, ChoosesTheWidestBuildEachProcessorRuns) {
  for (const Processor& p : PROCESSORS) {
    SCOPED_TRACE(p.what);
    const CpuFeatures cpu = features_named(p.features);
    EXPECT_TRUE(runs_on(Variant::PLAIN, cpu));
    EXPECT_EQ(widest_variant_for(cpu), built_up_to(p.widest));
  }
}

// The program runs only the widest variant this processor has, so each one
// is called here on its own. One that cannot run here must leave the work
// to the plain build, which is checked all the same; then the row says why
// it skipped. A processor that lists every feature a build needs must run
// it, unless the build was not made.
class DeterminantVariant : public testing::TestWithParam<Variant> {};

TEST_P(DeterminantVariant, AgreesWithTheYardstick) {
  const Variant variant = GetParam();
  for (const AgreementCase& a : agreement_cases()) {
    SCOPED_TRACE(a.label);
    EXPECT_EQ(determinant_by(a.matrix, variant), a.expected);
  }
  if (variant_runs_here(variant)) return;
  const std::string name = testing::PrintToString(variant);
  CpuFeatures listed{};
  const bool known = system_features(listed);
  if (!variant_built(variant)) {
    GTEST_SKIP() << name << " build not made (DETCHECK_VECTOR_VARIANTS=OFF, or the compiler "
                 << "cannot make it for this target)"
                 << (known && runs_on(variant, listed) ? ", though this processor could run it"
                                                       : "")
                 << "; the plain build answered in its place";
  }
  const CpuFeatures cpu = known ? listed : features_here();
  if (!runs_on(variant, cpu)) {
    GTEST_SKIP() << name << " build not run: this processor lacks" << lacking(variant, cpu)
                 << "; the plain build answered in its place";
  }
  ADD_FAILURE() << "this processor lists every feature the " << name
                << " build needs, but the program does not run it";
}

INSTANTIATE_TEST_SUITE_P(Variants, DeterminantVariant, testing::ValuesIn(VARIANTS),
                         testing::PrintToStringParamName());

// determinant() must choose the widest variant this processor runs: one
// whose instructions the processor lacks would die, and a narrower one
// would be slow. The test run names it, or the system's list of the
// processor's features tells.
TEST(Determinant, ChoosesTheVariantExpectedOnThisProcessor) {
  if (named_variant() != nullptr) {
    EXPECT_EQ(testing::PrintToString(widest_variant_for(features_here())), named_variant());
    return;
  }
  CpuFeatures listed{};
  if (!system_features(listed)) {
    GTEST_SKIP() << "this system does not list the processor's features, and "
                    "DETCHECK_EXPECTED_VARIANT is not set";
  }
  for (const Variant variant : VARIANTS) {
    SCOPED_TRACE(testing::PrintToString(variant));
    EXPECT_EQ(variant_runs_here(variant), variant_built(variant) && runs_on(variant, listed));
  }
  EXPECT_EQ(widest_variant_for(features_here()), widest_variant_for(listed));
}

// The hot loop, from order 5 on, must only read the buffer, however often
// it is called.
TEST(Determinant, LeavesTheBufferAsItWas) {
  constexpr std::int32_t ORDER = 7;
  std::mt19937 random(7);
  MatrixBuffer matrix;
  fill_random(matrix, ORDER, random);
  matrix[ORDER * ORDER + 1] = END_MARK;
  MatrixBuffer before;
  std::copy(std::begin(matrix), std::end(matrix), std::begin(before));
  const std::int32_t expected = berkowitz_determinant(matrix);
  EXPECT_EQ(determinant(matrix), expected);
  EXPECT_EQ(determinant(matrix), expected);
  EXPECT_TRUE(std::equal(std::begin(matrix), std::end(matrix), std::begin(before)));
}

struct Refusal {
  std::int32_t shape;
  const char* message;
};

const Refusal REFUSALS[] = {
    {101, "Input 1  not between limits  2 and 220\n"},
    {0, "Input 0  not between limits  2 and 220\n"},
    {-505, "Input -5  not between limits  2 and 220\n"},
    {-10100, "Input 0  not between limits  2 and 220\n"},
    // above the largest order the work arrays and 12! no longer suffice
    {1313, "Input 13  not between limits  2 and 12\n"},
    {9999, "Input 99  not between limits  2 and 12\n"},
};

TEST(Determinant, RefusesOrdersOutsideItsLimits) {
  for (const Refusal& r : REFUSALS) {
    SCOPED_TRACE(r.shape);
    MatrixBuffer matrix;
    fill_matrix(matrix, r.shape, {});
    CapturedConsole console("");
    EXPECT_EQ(determinant(matrix), 0);
    EXPECT_EQ(console.output(), r.message);
  }
}

TEST(Determinant, OfAProductIsTheProductOfDeterminantsEvenWhenValuesWrap) {
  std::mt19937 random(20261215);
  for (std::int32_t order = 2; order <= MAX_ORDER; ++order) {
    SCOPED_TRACE(order);
    MatrixBuffer left;
    MatrixBuffer right;
    MatrixBuffer product;
    fill_random(left, order, random);
    fill_random(right, order, random);
    multiply_matrices(left, right, product);
    EXPECT_EQ(determinant(product), wrap_mul(determinant(left), determinant(right)));
  }
}

TEST(Determinant, OfTwelveByTwelveIdentityAndZeroRow) {
  MatrixBuffer matrix;
  fill_matrix(matrix, 1212, {});
  for (std::int32_t cell = 1; cell <= 144; ++cell) matrix[cell] = (cell - 1) % 13 == 0 ? 1 : 0;
  EXPECT_EQ(determinant(matrix), 1);
  for (std::int32_t cell = 1; cell <= 12; ++cell) matrix[cell] = 0;
  EXPECT_EQ(determinant(matrix), 0);
}

}  // namespace
