#include "common/numeric_value.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace compras {

double NumericValue(std::string_view text) {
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
