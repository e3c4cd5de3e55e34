// Money is computed in IEEE doubles and brought to whole cents (amounts) or
// whole ten-thousandths (unit costs) only by these helpers, in one place.
//
// The rounding adds a constant just below one half before truncating toward
// zero, so an exact half goes toward zero (12.5 cents gives 12) and anything
// above a half goes away from zero. The results are still scaled: cents are
// the amount times 100, ten-thousandths the amount times 10000.
#ifndef COMPRAS_COMMON_MONEY_H_
#define COMPRAS_COMMON_MONEY_H_

#include <cmath>
#include <cstdint>
#include <string>

namespace compras {

namespace money_internal {

// Just below one half: an exact half of the last unit stays below the next
// whole number and is truncated toward zero.
inline constexpr double kCentsHalf = 0.4999999888241291;
inline constexpr double kTenThousandthsHalf = 0.4999999873689376;

// std::trunc without the call: below 2^52 the machine's conversion to a
// whole number truncates; from 2^52 up (and for infinities and NaN) the
// value is whole already.
inline double Truncated(double value) {
  return std::fabs(value) < 4503599627370496.0 ? static_cast<double>(static_cast<std::int64_t>(value)) : value;
}

inline double RoundScaled(double amount, double scale, double half) {
  // Adding 0.0 turns the -0 of a small negative amount into 0.
  if (amount > 0) return Truncated(amount * scale + half) + 0.0;
  return Truncated(amount * scale - half) + 0.0;
}

}  // namespace money_internal

// The whole number of cents of `amount` (1234.567 gives 123457).
inline double RoundToCents(double amount) {
  return money_internal::RoundScaled(amount, 100, money_internal::kCentsHalf);
}
// The whole number of ten-thousandths of `amount` (1.23456 gives 12346).
inline double RoundToTenThousandths(double amount) {
  return money_internal::RoundScaled(amount, 10000, money_internal::kTenThousandthsHalf);
}
// The amount itself at whole cents, RoundToCents unscaled (1234.567 gives
// 1234.57): what an extension, a line's VAT or a total is kept as.
inline double RoundedToCents(double amount) { return RoundToCents(amount) / 100; }

// A rounded amount and its text.
struct RoundedAmount {
  double amount = 0;  // scaled, as the rounding helper gives it
  std::string text;
};

// `amount` in whole cents and as text: the digits with the point before the
// last two, "-" in front when negative, no thousands separators and no zero
// before the point: 1234.5 gives "1234.50", 0.05 ".05", 0 ".00", -12.34
// "-12.34".
RoundedAmount CentsText(double amount);
// The same with four decimals: 1.5 gives "1.5000", 0.0005 ".0005".
RoundedAmount TenThousandthsText(double amount);

}  // namespace compras

#endif  // COMPRAS_COMMON_MONEY_H_
