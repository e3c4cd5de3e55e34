#include "common/money.h"

#include <charconv>
#include <cmath>

namespace compras {
namespace {

// Just below one half: an exact half of the last unit stays below the next
// whole number and is truncated toward zero.
constexpr double kCentsHalf = 0.4999999888241291;
constexpr double kTenThousandthsHalf = 0.4999999873689376;

double RoundScaled(double amount, double scale, double half) {
  // Adding 0.0 turns the -0 of a small negative amount into 0.
  if (amount > 0) return std::trunc(amount * scale + half) + 0.0;
  return std::trunc(amount * scale - half) + 0.0;
}

// The decimal digits of a whole number's magnitude ("0" for zero).
std::string WholeDigits(double whole) {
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
  if (digits.size() < decimals) digits.insert(0, decimals - digits.size(), '0');
  std::size_t whole = digits.size() - decimals;
  out.text = digits.substr(0, whole) + "." + digits.substr(whole);
  if (scaled < 0) out.text.insert(0, "-");
  return out;
}

}  // namespace

double RoundToCents(double amount) { return RoundScaled(amount, 100, kCentsHalf); }

double RoundedToCents(double amount) { return RoundToCents(amount) / 100; }

double RoundToTenThousandths(double amount) {
  return RoundScaled(amount, 10000, kTenThousandthsHalf);
}

RoundedAmount CentsText(double amount) { return ScaledText(RoundToCents(amount), 2); }

RoundedAmount TenThousandthsText(double amount) {
  return ScaledText(RoundToTenThousandths(amount), 4);
}

}  // namespace compras
