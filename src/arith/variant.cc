// How a processor's features are read, and the rule that matches them to a build.
#include "arith/variant.h"

#include "arith/product_sum.h"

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

namespace {

// Each build's entry point, indexed by Variant; nullptr where it is not
// made. A vector build is made only where the compiler could make it (see
// CMakeLists.txt), and each independently of the other.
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

}  // namespace

bool variant_built(Variant variant) { return BUILDS[static_cast<int>(variant)] != nullptr; }

ProductSum variant_entry(Variant variant) { return BUILDS[static_cast<int>(variant)]; }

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

namespace {

// The one rule: a build runs where it is made and the processor has every
// instruction set it needs. Each build on its own merits: that one is made
// says nothing of another.
bool usable(Variant variant, const CpuFeatures& cpu) {
  // GCOVR_EXCL_BR_START: in a build with every variant, as the coverage
  // build is, variant_built() is never false.
  return variant_built(variant) && runs_on(variant, cpu);
  // GCOVR_EXCL_BR_STOP
}

}  // namespace

Variant widest_variant_for(const CpuFeatures& cpu) {
  constexpr Variant WIDEST_FIRST[] = {Variant::AVX512, Variant::AVX2};
  for (const Variant variant : WIDEST_FIRST) {
    if (usable(variant, cpu)) return variant;
  }
  return Variant::PLAIN;
}

bool variant_runs_here(Variant variant) { return usable(variant, features_here()); }
