#include "common/masks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/digit_pairs.h"

namespace compras {
namespace {

// Reports format tens of thousands of numbers a run: the work is done in
// fixed buffers, with no allocation but the text returned, and nearly every
// value is rounded with one multiplication (RoundNearlyAll); only a value
// that lies next to a half of its last decimal, or is very large, very small
// or has very many decimals, goes through its shortest decimal digits.

using Field = Mask::Field;
using Piece = Mask::Piece;

bool StartsField(std::string_view mask, std::size_t i) {
  return mask[i] == '#' || (mask[i] == '.' && i + 1 < mask.size() && mask[i + 1] == '#');
}

// The piece that starts at byte i of the mask: literal text runs to the next
// field. `i` moves past it.
Piece NextPiece(std::string_view mask, std::size_t& i) {
  const std::size_t n = mask.size();
  Piece piece;
  piece.from = static_cast<std::uint32_t>(i);
  if (!StartsField(mask, i)) {
    while (i < n && !StartsField(mask, i)) ++i;
    piece.to = static_cast<std::uint32_t>(i);
    return piece;
  }
  piece.is_field = true;
  Field& f = piece.field;
  while (i < n) {
    if (mask[i] == '#') {
      ++f.digits_before;
      ++f.positions;
      ++i;
    } else if (mask[i] == ',' && f.digits_before > 0 && i + 1 < n && (mask[i + 1] == '#' || mask[i + 1] == '.')) {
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
  piece.to = static_cast<std::uint32_t>(i);
  return piece;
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

// 10^0 to 10^15, as doubles and as whole numbers.
constexpr std::array<double, 16> kPowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
};
constexpr std::array<std::uint64_t, 16> kIntegerPowersOfTen = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
};

// The magnitude rounded to `decimals` places, as a whole number of units of
// the last decimal, for nearly every value: the shortest decimal digits of a
// value lie within half a unit of its last binary digit, so when the value
// times 10^decimals (below 2^40, where that half unit is below 2^-12) is
// farther than 2^-10 from a half, its digits and the value round the same way.
// False when the value lies too near a half, or out of that range.
bool RoundNearlyAll(double magnitude, int decimals, std::uint64_t& rounded) {
  if (decimals >= static_cast<int>(kIntegerPowersOfTen.size())) return false;
  const double scaled = magnitude * kPowersOfTen[static_cast<std::size_t>(decimals)];
  if (!(scaled < 0x1p40)) return false;
  const auto units = static_cast<std::int64_t>(scaled);
  const double rest = scaled - static_cast<double>(units);  // exact
  if (std::fabs(rest - 0.5) <= 0x1p-10) return false;
  rounded = static_cast<std::uint64_t>(units) + (rest > 0.5 ? 1 : 0);
  return true;
}

// The rounded units of the last decimal split at the point (a divisor that
// the compiler knows for the usual numbers of decimals).
void SplitAtPoint(std::uint64_t rounded, int decimals, std::uint64_t& integer, std::uint64_t& fraction) {
  switch (decimals) {
    case 0:
      integer = rounded;
      break;
    case 1:
      integer = rounded / 10;
      break;
    case 2:
      integer = rounded / 100;
      break;
    case 4:
      integer = rounded / 10000;
      break;
    default:
      integer = rounded / kIntegerPowersOfTen[static_cast<std::size_t>(decimals)];
      break;
  }
  fraction = rounded - integer * kIntegerPowersOfTen[static_cast<std::size_t>(decimals)];
}

// Appends the field's text for a value with these integer digits (no
// leading zeros, empty below 1) and decimals (as many as the field has);
// `zero`: both are only zeros. Any field, any number.
void LayOut(std::string& out, const Field& f, bool negative, bool zero, std::string_view whole,
            std::string_view fraction) {
  const bool sign = negative && !zero;
  const std::size_t separators = f.separators && !whole.empty() ? (whole.size() - 1) / 3 : 0;
  const std::size_t digits = whole.size() + separators;

  // The integer part as shown: the sign, the digits, or a 0 for a value
  // below 1 when the mask has a position for it; a value below 1 gives up
  // that 0 rather than overflow. A number that does not fit is printed
  // whole after a "%".
  const auto positions = static_cast<std::size_t>(f.positions);
  bool shown_zero = whole.empty() && f.digits_before > 0;
  std::size_t shown = (sign ? 1 : 0) + (whole.empty() ? (shown_zero ? 1 : 0) : digits);
  if (shown > positions && whole.empty()) {
    shown_zero = false;
    shown = sign ? 1 : 0;
  }
  const bool fits = shown <= positions;
  const std::size_t integer_size = fits ? positions : 1 + (sign ? 1 : 0) + (whole.empty() ? 1 : digits);
  const std::size_t size = integer_size + (f.point ? 1 + fraction.size() : 0);
  if (fits) {
    if (shown_zero) whole = "0";
  } else if (whole.empty()) {
    whole = "0";
  }
  auto write = [&](char* p) {
    if (fits) {
      p = std::fill_n(p, positions - shown, ' ');
    } else {
      *p++ = '%';
    }
    if (sign) *p++ = '-';
    if (separators == 0) {
      p = std::copy(whole.begin(), whole.end(), p);
    } else {
      // Thousands separators every three digits.
      const std::size_t n = whole.size();
      for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) *p++ = ',';
        *p++ = whole[i];
      }
    }
    if (f.point) {
      *p++ = '.';
      std::copy(fraction.begin(), fraction.end(), p);
    }
  };
  const std::size_t from = out.size();
  out.resize(from + size);
  write(out.data() + from);
}

// The bytes of a field's text for a value that fits it.
std::size_t FieldSize(const Field& f) {
  return static_cast<std::size_t>(f.positions + (f.point ? 1 + f.decimals : 0));
}

// Writes n blanks at p (a few, mostly: stores of eight, four or one).
void PutBlanks(char* p, std::size_t n) {
  constexpr char kEight[] = "        ";
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) std::memcpy(p + i, kEight, 8);
    std::memcpy(p + n - 8, kEight, 8);
  } else if (n >= 4) {
    std::memcpy(p, kEight, 4);
    std::memcpy(p + n - 4, kEight, 4);
  } else {
    if (n > 0) p[0] = ' ';
    if (n > 1) p[1] = ' ';
    if (n > 2) p[2] = ' ';
  }
}

// Writes the two digits of n (below 100) at p.
void PutPair(char* p, std::uint64_t n) { std::memcpy(p, &kDigitPairs[2 * n], 2); }

// Writes the field's text for a value rounded to `rounded` units of its
// last decimal at `out`, from the right, in exactly the field's size
// (FieldSize). False when the number does not fit the field (the bytes at
// `out` are then undefined).
bool PutRounded(char* out, const Field& f, bool negative, std::uint64_t rounded) {
  std::uint64_t integer = 0;
  std::uint64_t fraction = 0;
  SplitAtPoint(rounded, f.decimals, integer, fraction);
  char* const end = out + FieldSize(f);
  char* p = end;
  if (f.point) {
    for (int i = 2; i <= f.decimals; i += 2, fraction /= 100) PutPair(p -= 2, fraction % 100);
    if (f.decimals % 2 != 0) *--p = static_cast<char>('0' + fraction);
    *--p = '.';
  }
  char* const integer_end = p;
  // The integer's digits stop at the field's start: one that has more
  // does not fit.
  const int room = f.positions;
  if (integer != 0) {
    if (f.separators) {
      for (; integer >= 1000; integer /= 1000) {
        if (integer_end - p + 4 > room) return false;
        const std::uint64_t group = integer % 1000;
        PutPair(p -= 2, group % 100);
        *--p = static_cast<char>('0' + group / 100);
        *--p = ',';
      }
    }
    for (; integer >= 100; integer /= 100) {
      if (integer_end - p + 2 > room) return false;
      PutPair(p -= 2, integer % 100);
    }
    if (integer >= 10) {
      if (integer_end - p + 2 > room) return false;
      PutPair(p -= 2, integer);
    } else {
      if (integer_end - p + 1 > room) return false;
      *--p = static_cast<char>('0' + integer);
    }
  }
  const bool sign = negative && rounded != 0;
  int shown = static_cast<int>(integer_end - p) + (sign ? 1 : 0);
  // A value below 1 shows a 0 before the point, unless that 0 would not fit.
  const bool zero_shown = p == integer_end && f.digits_before > 0 && shown + 1 <= f.positions;
  if (zero_shown) {
    *--p = '0';
    ++shown;
  }
  if (shown > f.positions) return false;
  if (sign) *--p = '-';
  PutBlanks(out, static_cast<std::size_t>(p - out));
  return true;
}

// The same, appended to `out`.
bool AppendRounded(std::string& out, const Field& f, bool negative, std::uint64_t rounded) {
  constexpr std::size_t kWidest = 64;
  const std::size_t size = FieldSize(f);
  if (size > kWidest) return false;
  std::array<char, kWidest> buffer;
  if (!PutRounded(buffer.data(), f, negative, rounded)) return false;
  out.append(buffer.data(), size);
  return true;
}

void AppendField(std::string& out, const Field& f, double value) {
  if (!std::isfinite(value)) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out += '%';
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
    return;
  }
  const bool negative = std::signbit(value);
  std::uint64_t rounded = 0;
  if (RoundNearlyAll(std::fabs(value), f.decimals, rounded) && AppendRounded(out, f, negative, rounded)) return;
  const Decimal d = ToDecimal(value);
  Digits whole;
  Digits fraction;
  RoundDecimal(d, f.decimals, whole, fraction);
  const bool zero = whole.empty() && fraction.view().find_first_not_of('0') == std::string_view::npos;
  LayOut(out, f, negative, zero, whole.view(), fraction.view());
}

// Appends the text of the values with a mask given as its pieces: Next()
// gives them in order (null at the end of the mask), Restart() from its start
// again.
template <class Pieces>
void Render(std::string& out, std::string_view mask, Pieces pieces, std::span<const double> values) {
  std::size_t next = 0;
  bool has_field = false;
  do {
    pieces.Restart();
    while (const Piece* p = pieces.Next()) {
      if (!p->is_field) {
        out.append(mask.substr(p->from, p->to - p->from));
      } else if (next < values.size()) {
        has_field = true;
        AppendField(out, p->field, values[next++]);
      } else {
        return;
      }
    }
  } while (has_field && next < values.size());
}

// The pieces of a mask read as they are used.
class ScannedPieces {
 public:
  explicit ScannedPieces(std::string_view mask) : mask_(mask) {}
  void Restart() { i_ = 0; }
  const Piece* Next() {
    if (i_ >= mask_.size()) return nullptr;
    piece_ = NextPiece(mask_, i_);
    return &piece_;
  }

 private:
  std::string_view mask_;
  std::size_t i_ = 0;
  Piece piece_;
};

// The pieces of a Mask.
class ReadPieces {
 public:
  explicit ReadPieces(const std::vector<Piece>& pieces) : pieces_(pieces) {}
  void Restart() { i_ = 0; }
  const Piece* Next() { return i_ < pieces_.size() ? &pieces_[i_++] : nullptr; }

 private:
  const std::vector<Piece>& pieces_;
  std::size_t i_ = 0;
};

}  // namespace

std::string FormatMask(std::string_view mask, std::span<const double> values) {
  std::string out;  // most fields fit the string's own buffer
  Render(out, mask, ScannedPieces(mask), values);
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

Mask::Mask(std::string_view text) : text_(text) {
  std::size_t i = 0;
  while (i < text_.size()) {
    pieces_.push_back(NextPiece(text_, i));
  }
  printing_ = std::all_of(text_.begin(), text_.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; });
  const auto fields = std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.is_field; });
  if (printing_ && fields == 1) {
    field_ = static_cast<std::size_t>(
        std::find_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.is_field; }) - pieces_.begin());
    const Piece& field = pieces_[field_];
    prefix_size_ = field.from;
    fitting_size_ = text_.size() - (field.to - field.from) + FieldSize(field.field);
  }
}

bool Mask::PutFitting(char* out, double value) const {
  const Piece& field = pieces_[field_];
  std::uint64_t rounded = 0;
  // (Neither an infinity nor a NaN rounds the quick way.)
  if (!RoundNearlyAll(std::fabs(value), field.field.decimals, rounded)) return false;
  if (!PutRounded(out + prefix_size_, field.field, std::signbit(value), rounded)) return false;
  if (prefix_size_ != 0) std::memcpy(out, text_.data(), prefix_size_);
  const std::size_t suffix = text_.size() - field.to;
  if (suffix != 0) std::memcpy(out + fitting_size_ - suffix, text_.data() + field.to, suffix);
  return true;
}

void Mask::AppendTo(std::string& out, std::span<const double> values) const {
  if (values.size() == 1 && pieces_.size() == 1 && pieces_[0].is_field) {
    AppendField(out, pieces_[0].field, values[0]);  // a mask that is one field
    return;
  }
  Render(out, text_, ReadPieces(pieces_), values);
}

std::string Mask::Format(std::span<const double> values) const {
  std::string out;
  AppendTo(out, values);
  return out;
}

}  // namespace compras
