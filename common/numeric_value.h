// The numeric value of a typed text, read as the system's programs read a
// field: blanks anywhere are skipped, then an optional sign, digits with at
// most one decimal point, and an optional exponent ("E" or "D", a sign,
// digits). Reading stops at the first character that does not fit, so
// "12abc" is 12, "1,500" is 1 and a text without digits is 0.
#ifndef COMPRAS_COMMON_NUMERIC_VALUE_H_
#define COMPRAS_COMMON_NUMERIC_VALUE_H_

#include <string_view>

namespace compras {

double NumericValue(std::string_view text);

}  // namespace compras

#endif  // COMPRAS_COMMON_NUMERIC_VALUE_H_
