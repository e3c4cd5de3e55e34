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
#include <cstdint>

namespace compras {

std::array<std::uint8_t, 4> EncodeMbfSingle(double value);  // throws SystemError(kErrOverflow)
double DecodeMbfSingle(const std::array<std::uint8_t, 4>& bytes);
std::array<std::uint8_t, 8> EncodeMbfDouble(double value);  // throws SystemError(kErrOverflow)
double DecodeMbfDouble(const std::array<std::uint8_t, 8>& bytes);

}  // namespace compras

#endif  // COMPRAS_COMMON_MBF_H_
