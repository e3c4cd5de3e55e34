#include "common/masks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace compras {
namespace {

// One number field of a mask.
struct Field {
  int positions = 0;       // "#" and "," before the point
  int digits_before = 0;   // "#" before the point
  bool separators = false;
  bool point = false;
  int decimals = 0;
};

// A mask cut into literal text and number fields, in order.
struct Piece {
  bool is_field = false;
  std::string literal;
  Field field;
};

std::vector<Piece> ParseMask(std::string_view mask) {
  std::vector<Piece> pieces;
  auto add_literal = [&pieces](char c) {
    if (pieces.empty() || pieces.back().is_field) pieces.push_back(Piece{});
    pieces.back().literal += c;
  };
  std::size_t i = 0;
  const std::size_t n = mask.size();
  while (i < n) {
    bool starts_field =
        mask[i] == '#' || (mask[i] == '.' && i + 1 < n && mask[i + 1] == '#');
    if (!starts_field) {
      add_literal(mask[i++]);
      continue;
    }
    Field f;
    while (i < n) {
      if (mask[i] == '#') {
        ++f.digits_before;
        ++f.positions;
        ++i;
      } else if (mask[i] == ',' && f.digits_before > 0 && i + 1 < n &&
                 (mask[i + 1] == '#' || mask[i + 1] == '.')) {
        f.separators = true;
        ++f.positions;
        ++i;
      } else {
        break;
      }
    }
    if (i < n && mask[i] == '.') {
      f.point = true;
      ++i;
      while (i < n && mask[i] == '#') {
        ++f.decimals;
        ++i;
      }
    }
    Piece piece;
    piece.is_field = true;
    piece.field = f;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The magnitude of a finite value as its shortest round-trip decimal digits:
// value = 0.d1 d2 d3 ... x 10^point.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

Decimal ToDecimal(double value) {
  Decimal d;
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value,
                              std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  int exponent = 0;
  if (i < text.size()) {
    std::string_view exp = text.substr(i + 1);
    if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  }
  d.point = exponent + 1;
  return d;
}

// Rounds the decimal digits, half away from zero, to `decimals` places and
// gives the integer digits (no leading zeros, empty for 0) and the decimals.
void RoundDecimal(const Decimal& d, int decimals, std::string& whole, std::string& fraction) {
  // The digits kept, up to the last decimal shown; the first one dropped
  // decides the rounding (any digits after it only add to it).
  const int keep = d.point + decimals;
  std::string digits;
  int point = d.point;
  if (keep < 0) {
    digits = "";
  } else {
    const std::size_t k = static_cast<std::size_t>(keep);
    digits = d.digits.substr(0, std::min(k, d.digits.size()));
    if (digits.size() < k) digits.append(k - digits.size(), '0');
    if (k < d.digits.size() && d.digits[k] >= '5') {
      int j = static_cast<int>(digits.size()) - 1;
      while (j >= 0 && digits[static_cast<std::size_t>(j)] == '9') {
        digits[static_cast<std::size_t>(j)] = '0';
        --j;
      }
      if (j >= 0) {
        ++digits[static_cast<std::size_t>(j)];
      } else {
        digits.insert(0, "1");
        ++point;
      }
    }
  }
  // `digits` holds point + decimals digits (none when even the first digit
  // lies beyond the last decimal), so it always reaches the point.
  whole.clear();
  fraction.clear();
  if (point > 0) {
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  } else {
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    if (fraction.size() > static_cast<std::size_t>(decimals))
      fraction.resize(static_cast<std::size_t>(decimals));
  }
  if (fraction.size() < static_cast<std::size_t>(decimals))
    fraction.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  std::size_t first = whole.find_first_not_of('0');
  whole = (first == std::string::npos) ? "" : whole.substr(first);
}

std::string WithSeparators(const std::string& whole) {
  std::string out;
  const std::size_t n = whole.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

std::string FormatField(const Field& f, double value) {
  if (!std::isfinite(value)) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return "%" + std::string(buffer, result.ptr);
  }
  Decimal d = ToDecimal(value);
  std::string whole;
  std::string fraction;
  RoundDecimal(d, f.decimals, whole, fraction);
  bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  std::string sign = (d.negative && !zero) ? "-" : "";
  if (f.separators) whole = WithSeparators(whole);
  std::string tail = f.point ? "." + fraction : "";

  std::string integer = sign + (whole.empty() && f.digits_before > 0 ? "0" : whole);
  if (static_cast<int>(integer.size()) > f.positions && whole.empty()) {
    integer = sign;  // a value below 1 gives up its 0 before the point rather than overflow
  }
  if (static_cast<int>(integer.size()) <= f.positions) {
    return std::string(static_cast<std::size_t>(f.positions) - integer.size(), ' ') + integer + tail;
  }
  return "%" + sign + (whole.empty() ? "0" : whole) + tail;
}

}  // namespace

std::string FormatMask(std::string_view mask, std::span<const double> values) {
  std::vector<Piece> pieces = ParseMask(mask);
  bool has_field = false;
  for (const Piece& p : pieces) has_field = has_field || p.is_field;
  std::string out;
  std::size_t next = 0;
  do {
    for (const Piece& p : pieces) {
      if (!p.is_field) {
        out += p.literal;
      } else if (next < values.size()) {
        out += FormatField(p.field, values[next++]);
      } else {
        return out;
      }
    }
  } while (has_field && next < values.size());
  return out;
}

std::string FormatMask(std::string_view mask, double value) {
  const double values[] = {value};
  return FormatMask(mask, values);
}

std::string FormatMask(std::string_view mask, double first, double second) {
  const double values[] = {first, second};
  return FormatMask(mask, values);
}

}  // namespace compras
