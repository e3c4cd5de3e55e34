#include "common/masks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace compras {
namespace {

// Reports format tens of thousands of numbers a run: the work is done in
// fixed buffers, with no allocation but the text returned.

// One number field of a mask.
struct Field {
  int positions = 0;       // "#" and "," before the point
  int digits_before = 0;   // "#" before the point
  bool separators = false;
  bool point = false;
  int decimals = 0;
};

// A mask cut into literal text (a part of the mask) and number fields, in
// order.
struct Piece {
  bool is_field = false;
  std::string_view literal;
  Field field;
};

// The pieces of one mask; masks have a few (a field or two and the text
// around them), more go to the overflow.
class Pieces {
 public:
  void push_back(const Piece& p) {
    if (size_ < fixed_.size()) {
      fixed_[size_++] = p;
    } else {
      more_.push_back(p);
      ++size_;
    }
  }
  std::size_t size() const { return size_; }
  Piece& back() { return (*this)[size_ - 1]; }
  Piece& operator[](std::size_t i) { return i < fixed_.size() ? fixed_[i] : more_[i - fixed_.size()]; }
  bool empty() const { return size_ == 0; }

 private:
  std::array<Piece, 8> fixed_{};
  std::vector<Piece> more_;
  std::size_t size_ = 0;
};

void ParseMask(std::string_view mask, Pieces& pieces) {
  std::size_t i = 0;
  const std::size_t n = mask.size();
  while (i < n) {
    bool starts_field =
        mask[i] == '#' || (mask[i] == '.' && i + 1 < n && mask[i + 1] == '#');
    if (!starts_field) {
      // Literal text runs to the next field.
      const std::size_t from = i;
      while (i < n && !(mask[i] == '#' || (mask[i] == '.' && i + 1 < n && mask[i + 1] == '#'))) ++i;
      if (!pieces.empty() && !pieces.back().is_field) {
        Piece& last = pieces.back();
        last.literal = std::string_view(last.literal.data(), last.literal.size() + (i - from));
      } else {
        Piece p;
        p.literal = mask.substr(from, i - from);
        pieces.push_back(p);
      }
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
    pieces.push_back(piece);
  }
}

// A small text in a fixed buffer.
template <std::size_t N>
class Chars {
 public:
  Chars() = default;
  Chars(const Chars& other) { *this = other; }
  Chars& operator=(const Chars& other) {  // only the characters held
    size_ = other.size_;
    std::copy(other.data_.begin(), other.data_.begin() + static_cast<std::ptrdiff_t>(size_), data_.begin());
    return *this;
  }
  void clear() { size_ = 0; }
  void push_back(char c) {
    if (size_ < N) data_[size_++] = c;
  }
  void append(std::string_view s) {
    for (char c : s) push_back(c);
  }
  void append(std::size_t count, char c) {
    for (std::size_t i = 0; i < count; ++i) push_back(c);
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return data_[i]; }
  char& operator[](std::size_t i) { return data_[i]; }
  std::string_view view() const { return std::string_view(data_.data(), size_); }
  void resize(std::size_t n) { size_ = n < N ? n : N; }

 private:
  std::array<char, N> data_;  // the first size_ are the text
  std::size_t size_ = 0;
};

// The integer part of the largest double has 309 digits, 411 characters
// with its separators; the decimals are as many as the mask asks for.
using Digits = Chars<1024>;

// The magnitude of a finite value as its shortest round-trip decimal digits:
// value = 0.d1 d2 d3 ... x 10^point.
struct Decimal {
  bool negative = false;
  Chars<32> digits;
  int point = 0;
};

Decimal ToDecimal(double value) {
  Decimal d;
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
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
void RoundDecimal(const Decimal& d, int decimals, Digits& whole, Digits& fraction) {
  // The digits kept, up to the last decimal shown; the first one dropped
  // decides the rounding (any digits after it only add to it).
  const int keep = d.point + decimals;
  Digits digits;
  int point = d.point;
  if (keep >= 0) {
    const std::size_t k = static_cast<std::size_t>(keep);
    for (std::size_t i = 0; i < k; ++i) digits.push_back(i < d.digits.size() ? d.digits[i] : '0');
    if (k < d.digits.size() && d.digits[k] >= '5') {
      int j = static_cast<int>(digits.size()) - 1;
      while (j >= 0 && digits[static_cast<std::size_t>(j)] == '9') {
        digits[static_cast<std::size_t>(j)] = '0';
        --j;
      }
      if (j >= 0) {
        ++digits[static_cast<std::size_t>(j)];
      } else {
        Digits carried;
        carried.push_back('1');
        carried.append(digits.view());
        digits = carried;
        ++point;
      }
    }
  }
  // `digits` holds point + decimals digits (none when even the first digit
  // lies beyond the last decimal), so it always reaches the point.
  whole.clear();
  fraction.clear();
  if (point > 0) {
    const std::string_view all = digits.view();
    whole.append(all.substr(0, static_cast<std::size_t>(point)));
    if (static_cast<std::size_t>(point) < all.size()) fraction.append(all.substr(static_cast<std::size_t>(point)));
  } else {
    fraction.append(static_cast<std::size_t>(-point), '0');
    fraction.append(digits.view());
    if (fraction.size() > static_cast<std::size_t>(decimals)) fraction.resize(static_cast<std::size_t>(decimals));
  }
  if (fraction.size() < static_cast<std::size_t>(decimals)) {
    fraction.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  }
  std::size_t first = 0;
  while (first < whole.size() && whole[first] == '0') ++first;
  if (first > 0) {
    Digits rest;
    rest.append(whole.view().substr(first));
    whole = rest;
  }
}

void WithSeparators(Digits& whole) {
  Digits out;
  const std::size_t n = whole.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(whole[i]);
  }
  whole = out;
}

void AppendField(std::string& out, const Field& f, double value) {
  if (!std::isfinite(value)) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out += '%';
    out.append(buffer, result.ptr);
    return;
  }
  const Decimal d = ToDecimal(value);
  Digits whole;
  Digits fraction;
  RoundDecimal(d, f.decimals, whole, fraction);
  bool zero = whole.empty();
  for (std::size_t i = 0; zero && i < fraction.size(); ++i) zero = fraction[i] == '0';
  const bool sign = d.negative && !zero;
  if (f.separators) WithSeparators(whole);

  // The integer part as shown: the sign, the digits, or a 0 for a value
  // below 1 when the mask has a position for it.
  Digits integer;
  if (sign) integer.push_back('-');
  if (whole.empty() && f.digits_before > 0) {
    integer.push_back('0');
  } else {
    integer.append(whole.view());
  }
  if (static_cast<int>(integer.size()) > f.positions && whole.empty()) {
    integer.clear();  // a value below 1 gives up its 0 before the point rather than overflow
    if (sign) integer.push_back('-');
  }
  auto append_tail = [&] {
    if (!f.point) return;
    out += '.';
    out.append(fraction.view());
  };
  if (static_cast<int>(integer.size()) <= f.positions) {
    out.append(static_cast<std::size_t>(f.positions) - integer.size(), ' ');
    out.append(integer.view());
    append_tail();
    return;
  }
  out += '%';
  if (sign) out += '-';
  if (whole.empty()) {
    out += '0';
  } else {
    out.append(whole.view());
  }
  append_tail();
}

}  // namespace

std::string FormatMask(std::string_view mask, std::span<const double> values) {
  Pieces pieces;
  ParseMask(mask, pieces);
  bool has_field = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) has_field = has_field || pieces[i].is_field;
  std::string out;  // most fields fit the string's own buffer
  std::size_t next = 0;
  do {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (!p.is_field) {
        out += p.literal;
      } else if (next < values.size()) {
        AppendField(out, p.field, values[next++]);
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
