// Microsoft Binary Format reals, the only real numbers in the data files.
//
// MbfSingle: bytes 1-3 the mantissa, least significant first, with the sign in
// bit 7 of byte 3 and 23 fraction bits below it; byte 4 the exponent e.
// MbfDouble: bytes 1-7 the mantissa (sign in bit 7 of byte 7, 55 fraction
// bits), byte 8 the exponent. Value = (-1)^sign x (1 + f / 2^bits) x 2^(e - 129).
// An exponent byte of 0 is the value 0 whatever the other bytes; zero is
// stored as all bytes 0. Magnitudes below 2^-128 are stored as 0; a value of
// 2^127 or more, an infinity or a NaN cannot be stored and raises a data
// error (kErrOverflow), so no corrupt record is ever written.
//
// IEEE single <-> MbfSingle is exact; a double stored as MbfSingle is first
// rounded to single (to nearest, ties to even). IEEE double -> MbfDouble is
// exact; MbfDouble -> double rounds the 55 fraction bits to 52 (to nearest,
// ties to even).
#ifndef COMPRAS_COMMON_MBF_H_
#define COMPRAS_COMMON_MBF_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace compras {

std::array<std::uint8_t, 4> EncodeMbfSingle(double value);  // throws SystemError(kErrOverflow)
std::array<std::uint8_t, 8> EncodeMbfDouble(double value);  // throws SystemError(kErrOverflow)
inline double DecodeMbfSingle(const std::array<std::uint8_t, 4>& bytes);
inline double DecodeMbfDouble(const std::array<std::uint8_t, 8>& bytes);
// REQUIRES: n < 2^24.
inline std::array<std::uint8_t, 4> EncodeMbfSingleWhole(std::uint32_t n);

// --- Inline, for the loops over every movement ----------------------------

namespace mbf_internal {

inline constexpr int kBias = 129;  // MBF exponent of 1.0 is 129: value = 1.f x 2^(e - 129)

inline double Pack(bool negative, int exponent, std::uint64_t fraction52) {
  const auto field = static_cast<std::uint64_t>(exponent + 1023);
  return std::bit_cast<double>((negative ? std::uint64_t{1} << 63 : 0) | (field << 52) | fraction52);
}

}  // namespace mbf_internal

inline double DecodeMbfSingle(const std::array<std::uint8_t, 4>& bytes) {
  if (bytes[3] == 0) return 0.0;
  const bool negative = (bytes[2] & 0x80) != 0;
  const std::uint64_t fraction =
      bytes[0] | (std::uint64_t{bytes[1]} << 8) | (static_cast<std::uint64_t>(bytes[2] & 0x7F) << 16);
  // Every MBF single is a normal double: the 23 fraction bits move up by 29.
  return mbf_internal::Pack(negative, bytes[3] - mbf_internal::kBias, fraction << 29);
}

// A whole number below 2^24 (a record number, a count) as MbfSingle: the
// bytes EncodeMbfSingle gives it, without the general rounding.
inline std::array<std::uint8_t, 4> EncodeMbfSingleWhole(std::uint32_t n) {
  if (n == 0) return {};
  const int bits = std::bit_width(n);  // n is 1.f x 2^(bits - 1)
  const std::uint32_t fraction = (n << (24 - bits)) & 0x7FFFFF;
  return {static_cast<std::uint8_t>(fraction), static_cast<std::uint8_t>(fraction >> 8),
          static_cast<std::uint8_t>(fraction >> 16), static_cast<std::uint8_t>(bits - 1 + mbf_internal::kBias)};
}

inline double DecodeMbfDouble(const std::array<std::uint8_t, 8>& bytes) {
  if (bytes[7] == 0) return 0.0;
  std::uint64_t mantissa = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&mantissa, bytes.data(), sizeof(mantissa));
    mantissa &= (std::uint64_t{1} << 56) - 1;
  } else {
    for (int i = 0; i < 7; ++i) mantissa |= std::uint64_t{bytes[i]} << (8 * i);
  }
  const bool negative = (mantissa >> 55) != 0;
  const std::uint64_t fraction55 = mantissa & ((std::uint64_t{1} << 55) - 1);
  // 1.f with 55 fraction bits rounded to 52 (to nearest, ties to even); a
  // carry out of the fraction makes the next power of two (still a normal
  // double).
  std::uint64_t significand = (std::uint64_t{1} << 55) | fraction55;
  const std::uint64_t rest = significand & 7;
  significand >>= 3;
  if (rest > 4 || (rest == 4 && (significand & 1) != 0)) ++significand;
  int exponent = bytes[7] - mbf_internal::kBias;
  if (significand == (std::uint64_t{1} << 53)) {
    significand >>= 1;
    ++exponent;
  }
  return mbf_internal::Pack(negative, exponent, significand & ((std::uint64_t{1} << 52) - 1));
}

}  // namespace compras

#endif  // COMPRAS_COMMON_MBF_H_
