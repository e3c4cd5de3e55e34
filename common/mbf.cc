#include "common/mbf.h"

#include <bit>
#include <cstdint>

#include "platform/errors.h"

namespace compras {
namespace {

// An IEEE double split into its sign, unbiased exponent and 53-bit
// significand (the hidden bit included).
struct Unpacked {
  bool negative = false;
  bool zero = false;  // zero, or a subnormal (far below the MBF range)
  int exponent = 0;   // value = significand / 2^52 x 2^exponent
  std::uint64_t significand = 0;
};

constexpr std::uint64_t kFraction52 = (std::uint64_t{1} << 52) - 1;
// The MBF exponent byte is the binary exponent + 129; bytes 1 to 255 hold
// exponents -128 to 126.
constexpr int kMbfBias = 129;

Unpacked Unpack(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  Unpacked u;
  u.negative = (bits >> 63) != 0;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field == 0x7FF) {
    throw SystemError(kErrOverflow, 0, "an infinity or a NaN cannot be stored as MBF");
  }
  if (field == 0) {
    u.zero = true;
    return u;
  }
  u.exponent = field - 1023;
  u.significand = (std::uint64_t{1} << 52) | (bits & kFraction52);
  return u;
}

[[noreturn]] void Overflow() {
  throw SystemError(kErrOverflow, 0, "a value of 2^127 or more cannot be stored as MBF");
}

// `value` without its `drop` lowest bits, rounded to nearest, ties to even.
std::uint64_t RoundOff(std::uint64_t value, int drop) {
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t rest = value & ((std::uint64_t{1} << drop) - 1);
  std::uint64_t kept = value >> drop;
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return kept;
}

}  // namespace

std::array<std::uint8_t, 4> EncodeMbfSingle(double value) {
  std::array<std::uint8_t, 4> out{};
  const Unpacked u = Unpack(value);
  if (u.zero) return out;
  // Round to the 24 significant bits of a single first; the rounding may
  // carry into the next power of two, and only then is the range known.
  std::uint64_t significand = RoundOff(u.significand, 29);
  int exponent = u.exponent;
  if (significand == (std::uint64_t{1} << 24)) {
    significand >>= 1;
    ++exponent;
  }
  const int e = exponent + kMbfBias;
  if (e < 1) return out;  // below 2^-128: stored as 0
  if (e > 255) Overflow();
  const std::uint32_t fraction = static_cast<std::uint32_t>(significand) & 0x7FFFFF;
  out[0] = static_cast<std::uint8_t>(fraction);
  out[1] = static_cast<std::uint8_t>(fraction >> 8);
  out[2] = static_cast<std::uint8_t>((fraction >> 16) | (u.negative ? 0x80 : 0));
  out[3] = static_cast<std::uint8_t>(e);
  return out;
}

std::array<std::uint8_t, 8> EncodeMbfDouble(double value) {
  std::array<std::uint8_t, 8> out{};
  const Unpacked u = Unpack(value);
  if (u.zero) return out;
  const int e = u.exponent + kMbfBias;
  if (e < 1) return out;  // below 2^-128: stored as 0
  if (e > 255) Overflow();
  // The 52 fraction bits become the top of the 55, the low three bits 0.
  std::uint64_t mantissa = (u.significand & kFraction52) << 3;
  if (u.negative) mantissa |= std::uint64_t{1} << 55;
  for (int i = 0; i < 7; ++i) out[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  out[7] = static_cast<std::uint8_t>(e);
  return out;
}

}  // namespace compras
