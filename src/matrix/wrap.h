// Signed 32-bit arithmetic that wraps modulo 2^32 instead of overflowing.
#ifndef DETCHECK_MATRIX_WRAP_H
#define DETCHECK_MATRIX_WRAP_H

#include <cstdint>

// Reads 32 bits as a two's-complement value. Unsigned arithmetic wraps by
// definition; signed overflow does not, so every wrapping sum and product in
// the program is formed in std::uint32_t and converted back here.
constexpr std::int32_t to_int32(std::uint32_t bits) {
  constexpr std::uint32_t SIGN_BIT = 0x80000000u;
  return bits < SIGN_BIT ? static_cast<std::int32_t>(bits)
                         : static_cast<std::int32_t>(bits - SIGN_BIT) + INT32_MIN;
}

// a * b modulo 2^32, as a signed 32-bit value.
constexpr std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
  return to_int32(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

#endif  // DETCHECK_MATRIX_WRAP_H
