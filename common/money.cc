/*
 * Rounds an amount to a scaled whole number and builds its text by placing a point among that
 * number's digits, so text and number cannot disagree.
 */
#include "common/money.h"

#include <charconv>
#include <cmath>

namespace compras {
namespace {

// The decimal digits of a whole number's magnitude ("0" for zero).
std::string WholeDigits(double whole) {
  // The largest double has 309 digits before the point, so 400 characters hold any finite value.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(whole),
                              std::chars_format::fixed, 0);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

RoundedAmount ScaledText(double scaled, std::size_t decimals) {
  if (!std::isfinite(scaled)) scaled = 0;  // no computation of the system gives one
  RoundedAmount out;
  out.amount = scaled;
  std::string digits = WholeDigits(scaled);
  // 5 with two decimals becomes "05" and then ".05".
  if (digits.size() < decimals) digits.insert(0, decimals - digits.size(), '0');
  std::size_t whole = digits.size() - decimals;
  out.text = digits.substr(0, whole) + "." + digits.substr(whole);
  if (scaled < 0) out.text.insert(0, "-");
  return out;
}

}  // namespace

RoundedAmount CentsText(double amount) { return ScaledText(RoundToCents(amount), 2); }

RoundedAmount TenThousandthsText(double amount) {
  return ScaledText(RoundToTenThousandths(amount), 4);
}

}  // namespace compras
