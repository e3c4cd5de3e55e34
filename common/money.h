// Money is computed in IEEE doubles and brought to whole cents (amounts) or
// whole ten-thousandths (unit costs) only by these helpers, in one place.
//
// The rounding adds a constant just below one half before truncating toward
// zero, so an exact half goes toward zero (12.5 cents gives 12) and anything
// above a half goes away from zero. The results are still scaled: cents are
// the amount times 100, ten-thousandths the amount times 10000.
#ifndef COMPRAS_COMMON_MONEY_H_
#define COMPRAS_COMMON_MONEY_H_

#include <string>

namespace compras {

// The whole number of cents of `amount` (1234.567 gives 123457).
double RoundToCents(double amount);
// The whole number of ten-thousandths of `amount` (1.23456 gives 12346).
double RoundToTenThousandths(double amount);
// The amount itself at whole cents, RoundToCents unscaled (1234.567 gives
// 1234.57): what an extension, a line's VAT or a total is kept as.
double RoundedToCents(double amount);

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
