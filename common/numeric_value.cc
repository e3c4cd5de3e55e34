#include "common/numeric_value.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace compras {

namespace {

// The most digits whose whole number a double holds exactly (below 2^53).
constexpr int kExactDigits = 15;

// The value of a text of blanks and at most 15 digits alone (a warehouse
// character, a month, a count typed in a field): the digits' whole number,
// which is exactly what strtod reads from them. False for any other text.
bool PlainDigitsValue(std::string_view text, double& value) {
  std::uint64_t number = 0;
  int digits = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9' || ++digits > kExactDigits) return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  value = static_cast<double>(number);
  return true;
}

}  // namespace

double NumericValue(std::string_view text) {
  if (double value; PlainDigitsValue(text, value)) return value;
  // The characters that make the number, blanks left out, in a form strtod
  // reads exactly as written.
  std::string number;
  std::size_t i = 0;
  auto next = [&]() -> char {
    while (i < text.size() && text[i] == ' ') ++i;
    return i < text.size() ? text[i] : '\0';
  };
  char c = next();
  if (c == '+' || c == '-') {
    number.push_back(c);
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (c = next(); c != '\0'; c = next()) {
    if (c >= '0' && c <= '9') {
      number.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      number.push_back(c);
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  c = next();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    std::string exponent = "e";
    c = next();
    if (c == '+' || c == '-') {
      exponent.push_back(c);
      ++i;
    }
    bool exponent_digits = false;
    for (c = next(); c >= '0' && c <= '9'; c = next()) {
      exponent.push_back(c);
      exponent_digits = true;
      ++i;
    }
    if (exponent_digits) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return 0;
  return value == 0 ? 0.0 : value;  // never a negative zero
}

}  // namespace compras
