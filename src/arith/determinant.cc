// The determinant from its definition: a signed sum over all n! permutations.
#include "arith/determinant.h"

#include "arith/determinant_direct.h"
#include "arith/determinant_order.h"
#include "arith/product_sum.h"
#include "matrix/wrap.h"

// The fast form is in product_sum_kernel.h; this file chooses which build of
// it runs, takes the direct form for the orders below the hot loop's, and
// refuses the orders outside MIN_ORDER..MAX_ORDER.

namespace {

using ProductSum = std::uint32_t (*)(std::int32_t n, const MatrixBuffer& matrix);

// Each build of the hot loop, indexed by Variant; nullptr where it is not
// made. A vector build is made only where the compiler could make it (see
// CMakeLists.txt).
constexpr ProductSum BUILDS[] = {
    product_sum_plain,
#if defined(DETCHECK_HAVE_AVX2)
    product_sum_avx2,
#else
    nullptr,
#endif
#if defined(DETCHECK_HAVE_AVX512)
    product_sum_avx512,
#else
    nullptr,
#endif
};

// Runs the chosen build of the hot loop, or the plain one where the chosen
// one does not run here.
std::uint32_t product_sum_by(Variant variant, std::int32_t n, const MatrixBuffer& matrix) {
  if (!variant_runs_here(variant)) variant = Variant::PLAIN;
  return BUILDS[static_cast<int>(variant)](n, matrix);
}

}  // namespace

CpuFeatures features_here() {
  // The compiler's run-time library (libgcc, or compiler-rt with clang)
  // reports AVX and above only where the system also saves the wider
  // registers. Each feature is asked for only where configure saw the
  // compiler take a build that needs it.
  CpuFeatures cpu{};
#if defined(DETCHECK_HAVE_AVX2) || defined(DETCHECK_HAVE_AVX512)
  // The library looks the features up in a constructor of its own. A call
  // made before the constructors have run, from another static initialiser,
  // would find nothing, so it is asked to look them up now; once they are
  // known, this returns at once.
  __builtin_cpu_init();
  // GCC's builtin returns an int, Clang's a bool.
  cpu.avx = static_cast<bool>(__builtin_cpu_supports("avx"));
  cpu.avx2 = static_cast<bool>(__builtin_cpu_supports("avx2"));
#endif
#if defined(DETCHECK_HAVE_AVX512)
  cpu.fma = static_cast<bool>(__builtin_cpu_supports("fma"));
  cpu.avx512f = static_cast<bool>(__builtin_cpu_supports("avx512f"));
#endif
  return cpu;
}

bool variant_built(Variant variant) { return BUILDS[static_cast<int>(variant)] != nullptr; }

bool runs_on(Variant variant, const CpuFeatures& cpu) {
  // A build runs only where the processor has every instruction set that
  // its compiler flag lets the compiler use, not just the one it is named
  // after.
  switch (variant) {  // GCOVR_EXCL_BR_LINE: no Variant takes the default edge
    case Variant::PLAIN:
      return true;
    case Variant::AVX2:
      // -mavx2 brings AVX and the SSE sets below it.
      return cpu.avx2 && cpu.avx;
    case Variant::AVX512:
      // -mavx512f brings AVX2 (g++ uses it there: vextracti128, vpblendvb)
      // and, with clang++, FMA and F16C too. F16C has no name here in
      // clang++ 14; it only converts half-precision floats, which integer
      // code has no use for.
      return cpu.avx512f && cpu.avx2 && cpu.avx && cpu.fma;
  }
  return false;  // GCOVR_EXCL_LINE: the switch returns for every Variant
}

Variant widest_variant_for([[maybe_unused]] const CpuFeatures& cpu) {
#if defined(DETCHECK_HAVE_AVX512)
  if (runs_on(Variant::AVX512, cpu)) return Variant::AVX512;
#endif
#if defined(DETCHECK_HAVE_AVX2)
  if (runs_on(Variant::AVX2, cpu)) return Variant::AVX2;
#endif
  return Variant::PLAIN;
}

// The builds nest: each needs every instruction set that a narrower one
// needs, and a compiler that makes it makes the narrower ones. So a variant
// runs here when it is no wider than the widest one that does.
bool variant_runs_here(Variant variant) {
  return static_cast<int>(variant) <= static_cast<int>(widest_variant_here());
}

Variant widest_variant_here() { return widest_variant_for(features_here()); }

std::int32_t determinant(const MatrixBuffer& matrix) {
  return determinant_by(matrix, widest_variant_here());
}

std::int32_t determinant_by(const MatrixBuffer& matrix, Variant variant) {
  const std::int32_t n = shape_order(matrix[0]);
  if (!accept_order(n)) return 0;
  // Below TOP_COLUMNS columns the hot loop has nothing to split, and there
  // are at most 4! products.
  if (n < TOP_COLUMNS) return determinant_direct(matrix);
  return to_int32(product_sum_by(variant, n, matrix));
}
