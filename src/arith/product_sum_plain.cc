// The determinant's hot loop for any processor, with no instruction beyond
// the processor's baseline.
#include "arith/product_sum_kernel.h"

namespace {

#if defined(__wasm__)
// WebAssembly's engines compile the module again, each with its own
// register allocation, and V8 loads every top factor a row set needs before
// it multiplies: with eight accumulators it runs out of its 15 vector
// registers and keeps an accumulator in memory. So sixteen lanes, four of
// WebAssembly's 128-bit vectors, and two accumulators: each top factor,
// broadcast once, serves four multiplications, and the eight accumulators,
// two factors and four run products fit in the registers of every engine
// measured (Node's and the browsers' in doc/building.md).
using PlainLanes = std::uint32_t __attribute__((vector_size(64)));
constexpr std::size_t PLAIN_ACCUMULATORS = 2;
#elif defined(__GNUC__)
// GCC and Clang build a vector of four lanes from whatever the baseline
// has: SSE2 on x86-64, NEON on AArch64, or plain registers.
using PlainLanes = std::uint32_t __attribute__((vector_size(16)));
// Eight accumulators, the lanes and a factor fit in the 16 registers of
// x86-64, general or SSE2.
constexpr std::size_t PLAIN_ACCUMULATORS = 8;
#else
using PlainLanes = std::uint32_t;
constexpr std::size_t PLAIN_ACCUMULATORS = 8;
#endif

LaneTables<PlainLanes> plain_lanes;

}  // namespace

std::uint32_t product_sum_plain(std::int32_t n, const MatrixBuffer& matrix) {
  return sum_over_arrangements<PlainLanes, PLAIN_ACCUMULATORS>(n, matrix, plain_lanes);
}
