#include "reports/spreadsheet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/colors.h"
#include "common/digit_pairs.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/screen_save.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "platform/file_calls.h"

namespace compras {

namespace {

// A report writes a row for each of hundreds of thousands of movements,
// most of its numbers whole or amounts in cents: those are written from
// their digits at once (PutWholeOrCents); the digits of nearly every other
// value are found with a multiplication and a division (DoubleDigitsFast,
// SingleDigitsFast), the rest through their shortest text.

// The significant digits of a number (without trailing zeros, at least one)
// and the power of ten of the first one: 1234.5 is "12345", 3.
struct NumberDigits {
  // Room for 24 bytes read from any digit (CopyDigits); SetDigits ends its
  // digits at kDigitsEnd.
  static constexpr std::size_t kDigitsEnd = 24;
  std::array<char, 48> buffer;
  int first = 0;  // the digits are buffer[first] to buffer[first + count - 1]
  int count = 0;
  int exponent = 0;
  const char* digits() const { return buffer.data() + first; }
};

constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr std::array<float, 11> kSinglePowersOfTen = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// 10^n as 128-bit integers, n up to 22.
constexpr std::array<unsigned __int128, 23> kWidePowersOfTen = [] {
  std::array<unsigned __int128, 23> powers{};
  unsigned __int128 p = 1;
  for (unsigned __int128& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// The digits of `units` (not 0) as a number with `decimals` decimals.
void SetDigits(std::uint64_t units, int decimals, NumberDigits& d) {
  int trailing = 0;
  while (units % 100000000 == 0) {
    units /= 100000000;
    trailing += 8;
  }
  if (units % 10000 == 0) {
    units /= 10000;
    trailing += 4;
  }
  if (units % 100 == 0) {
    units /= 100;
    trailing += 2;
  }
  if (units % 10 == 0) {
    units /= 10;
    trailing += 1;
  }
  char* const end = d.buffer.data() + NumberDigits::kDigitsEnd;
  char* p = end;
  // The last eight digits, then the others, in 32 bits.
  auto pair = [&p](std::uint32_t n) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * n], 2);
  };
  if (units >= 100000000) {
    auto low = static_cast<std::uint32_t>(units % 100000000);
    units /= 100000000;
    for (int i = 0; i < 4; ++i, low /= 100) pair(low % 100);
  }
  auto high = static_cast<std::uint32_t>(units);  // below 10^9: the numbers have at most 17 digits
  for (; high >= 100; high /= 100) pair(high % 100);
  if (high >= 10) {
    pair(high);
  } else {
    *--p = static_cast<char>('0' + high);
  }
  d.count = static_cast<int>(end - p);
  d.first = static_cast<int>(p - d.buffer.data());
  d.exponent = d.count + trailing - 1 - decimals;
}

// The digits of a positive double as BASIC writes it with 16 digits: its
// shortest decimal (the fewest digits that read back as the same value,
// the nearest to it among those), or when that needs 17 digits the value
// rounded to 16. False for a value this does not handle; the caller then
// takes the digits from the shortest text.
//
// With the scale K the largest that keeps x 10^K below 2^50, two decimals of
// K decimals that read back as x would lie less than one unit apart, so the
// only one there can be is the whole number nearest to x 10^K (the product
// is off by 1/8 at most there); when it reads back, it is the shortest
// decimal. Otherwise no decimal of up to 15 digits
// reads back, and both the shortest decimal and the rounding to 16 digits
// are the 16-digit decimal nearest to x (exact in 128 bits), unless x is a
// power of two (the decimals that read back are not centred on it there) or
// lies exactly halfway between two.
bool DoubleDigitsFast(double x, NumberDigits& d) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal
  const std::uint64_t mantissa = (bits & ((1ull << 52) - 1)) | (1ull << 52);
  const int e = biased - 1075;  // x = mantissa 2^e, in [2^(e+52), 2^(e+53))
  if (e >= -2) return false;    // x >= 2^50
  int k = ((-2 - e) * 78913) >> 18;  // floor((-2 - e) log10 2): 2^(e+52) 10^k < 2^50
  if (k > 21) return false;
  double scaled = x * kPowersOfTen[static_cast<std::size_t>(k)];
  if (scaled >= 0x1p50) {
    --k;
    scaled = x * kPowersOfTen[static_cast<std::size_t>(k)];
  }
  if (k < 0 || scaled >= 0x1p50) return false;
  const auto nearest = static_cast<std::int64_t>(scaled + 0.5);
  if (nearest != 0 && static_cast<double>(nearest) / kPowersOfTen[static_cast<std::size_t>(k)] == x) {
    SetDigits(static_cast<std::uint64_t>(nearest), k, d);
    return true;
  }
  if (mantissa == (1ull << 52)) return false;
  // 16 digits: k + 1 decimals, or k when x 10^k has 16 integer digits.
  const int shift = -e;
  for (int decimals = k + 1; decimals >= k; --decimals) {
    const unsigned __int128 product =
        static_cast<unsigned __int128>(mantissa) * kWidePowersOfTen[static_cast<std::size_t>(decimals)];
    const unsigned __int128 whole = product >> shift;
    if (whole >= 10000000000000000ull) continue;
    if (whole < 1000000000000000ull) return false;
    const unsigned __int128 rest = product - (whole << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest == half) return false;
    SetDigits(static_cast<std::uint64_t>(whole) + (rest > half ? 1 : 0), decimals, d);
    return true;
  }
  return false;
}

// The same for a positive single and 7 digits. A single times 10^k (k up to
// 12) is exact in a double, so the nearest whole numbers are exact.
bool SingleDigitsFast(float f, NumberDigits& d) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  const int biased = static_cast<int>(bits >> 23);
  if (biased == 0) return false;
  const std::uint32_t mantissa = (bits & ((1u << 23) - 1)) | (1u << 23);
  const int e = biased - 150;  // f = mantissa 2^e, in [2^(e+23), 2^(e+24))
  if (e >= 0) return false;    // f >= 2^23
  int k = (-e * 78913) >> 18;  // 2^(e+23) 10^k < 2^23
  if (k > 10) return false;
  const auto x = static_cast<double>(f);
  double scaled = x * kPowersOfTen[static_cast<std::size_t>(k)];
  if (scaled >= 0x1p23) {
    --k;
    scaled = x * kPowersOfTen[static_cast<std::size_t>(k)];
  }
  if (k < 0 || scaled >= 0x1p23) return false;
  const auto nearest = static_cast<std::int32_t>(scaled + 0.5);
  if (nearest != 0 && static_cast<float>(nearest) / kSinglePowersOfTen[static_cast<std::size_t>(k)] == f) {
    SetDigits(static_cast<std::uint64_t>(nearest), k, d);
    return true;
  }
  if (mantissa == (1u << 23)) return false;
  const int decimals = scaled < 1e6 ? k + 1 : k;
  const double exact = x * kPowersOfTen[static_cast<std::size_t>(decimals)];
  const auto whole = static_cast<double>(static_cast<std::int64_t>(exact));  // exact is positive
  if (whole < 1e6 || whole >= 1e7) return false;
  const double rest = exact - whole;
  if (rest == 0.5) return false;
  SetDigits(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)) + (rest > 0.5 ? 1 : 0), decimals, d);
  return true;
}

// The digits from the value's shortest text, rounded to `precision` digits
// when it needs more.
template <class Real>
void DigitsFromText(Real value, int precision, NumberDigits& d) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t mantissa_end = text.find('e');
  const std::size_t digits = mantissa_end - (text[0] == '-') - (text.find('.') < mantissa_end ? 1 : 0);
  if (static_cast<int>(digits) > precision) {
    result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, precision - 1);
    text = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
  }
  std::size_t i = text[0] == '-' ? 1 : 0;
  d.first = 0;
  d.count = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') d.buffer[static_cast<std::size_t>(d.count++)] = text[i];
  }
  while (d.count > 1 && d.buffer[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  d.exponent = 0;
  std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), d.exponent);
}

// Copies n digits (at most 17) to p and moves p past them; 24 bytes are
// copied whatever n, which both buffers have room for.
void CopyDigits(char*& p, const char* digits, int n) {
  std::memcpy(p, digits, 24);
  p += n;
}

// Writes n zeros (at most 16) at p and moves p past them.
void Zeros(char*& p, int n) {
  std::memset(p, '0', 16);
  p += n;
}

// The most bytes a number takes as written, with the digits' and zeros'
// copies of fixed length past its end.
constexpr std::size_t kNumberRoom = 64;

// Writes the number at p as BASIC writes it, from its digits: fixed when
// that form needs no more than `precision` digits, else a mantissa and an
// exponent introduced by `exponent_letter`. Returns the end of its bytes.
char* PutBasicNumber(char* p, bool negative, const NumberDigits& d, int precision, char exponent_letter) {
  char* const start = p;
  if (negative) *p++ = '-';
  const char* const digits = d.digits();
  const int count = d.count;
  const int exponent = d.exponent;
  if (exponent >= 0 && exponent < precision) {
    // Integer digits, then the decimals that remain.
    const int whole = exponent + 1;
    if (count <= whole) {
      CopyDigits(p, digits, count);
      Zeros(p, whole - count);
    } else {
      CopyDigits(p, digits, whole);
      *p++ = '.';
      CopyDigits(p, digits + whole, count - whole);
    }
  } else if (exponent < 0 && -exponent - 1 + count <= precision) {
    *p++ = '.';
    Zeros(p, -exponent - 1);
    CopyDigits(p, digits, count);
  } else {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      CopyDigits(p, digits + 1, count - 1);
    }
    *p++ = exponent_letter;
    *p++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *p++ = '0';
    p = std::to_chars(p, start + kNumberRoom, magnitude).ptr;
  }
  return p;
}

// The digits of a whole number below 10^16, at p (16 bytes of room).
char* PutWhole(char* p, std::uint64_t n) {
  int count = 1;
  while (count < 16 && n >= static_cast<std::uint64_t>(kWidePowersOfTen[static_cast<std::size_t>(count)])) ++count;
  char* q = p + count;
  for (; n >= 100; n /= 100) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * (n % 100)], 2);
  }
  if (n >= 10) {
    std::memcpy(q - 2, &kDigitPairs[2 * n], 2);
  } else {
    q[-1] = static_cast<char>('0' + n);
  }
  return p + count;
}

// Whole numbers and values in cents, most of what a report writes, have a
// short way of their own. A whole number below 10^16 (10^7 for a single)
// is its digits. A double below 2^40 that reads back from its value in
// cents rounded is that decimal: no other decimal of at most two places
// reads back as it (they lie a cent apart, the doubles there far closer),
// and a decimal of fewer digits would be one of them.
bool PutWholeOrCents(char*& p, double value, double whole_bound, bool cents) {
  if (!(value > -whole_bound && value < whole_bound)) return false;
  const bool negative = value < 0;
  const double x = negative ? -value : value;
  const auto whole = static_cast<std::uint64_t>(x);
  if (static_cast<double>(whole) == x) {
    if (negative && whole != 0) *p++ = '-';
    p = PutWhole(p, whole);
    return true;
  }
  if (!cents || x >= 0x1p40) return false;
  const auto in_cents = static_cast<std::uint64_t>(x * 100 + 0.5);
  if (static_cast<double>(in_cents) / 100 != x) return false;
  if (negative) *p++ = '-';
  const std::uint64_t units = in_cents / 100;
  const auto cent = static_cast<unsigned>(in_cents % 100);
  if (units != 0) p = PutWhole(p, units);
  *p++ = '.';
  *p++ = kDigitPairs[2 * cent];
  if (cent % 10 != 0) *p++ = kDigitPairs[2 * cent + 1];
  return true;
}

char* PutBasicDouble(char* p, double value) {
  if (PutWholeOrCents(p, value, 1e16, true)) return p;
  if (value == 0 || !std::isfinite(value)) {
    *p = '0';
    return p + 1;
  }
  NumberDigits d;
  if (!DoubleDigitsFast(std::fabs(value), d)) DigitsFromText(value, 16, d);
  return PutBasicNumber(p, value < 0, d, 16, 'D');
}

char* PutBasicSingle(char* p, double value) {
  if (PutWholeOrCents(p, value, 1e7, false)) return p;
  NumberDigits d;
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    // A value beyond the singles is written with the digits a single has.
    DigitsFromText(value, 7, d);
    return PutBasicNumber(p, value < 0, d, 7, 'E');
  }
  const auto single = static_cast<float>(value);
  if (single == 0 || !std::isfinite(single)) {
    *p = '0';
    return p + 1;
  }
  if (!SingleDigitsFast(std::fabs(single), d)) DigitsFromText(single, 7, d);
  return PutBasicNumber(p, single < 0, d, 7, 'E');
}

// Copies n bytes, sizeof(Word) <= n <= 2 sizeof(Word), as the first and
// the last Word of them (overlapping where n is less).
template <class Word>
inline void CopyEnds(char* to, const char* from, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof(Word));
  std::memcpy(&tail, from + n - sizeof(Word), sizeof(Word));
  std::memcpy(to, &head, sizeof(Word));
  std::memcpy(to + n - sizeof(Word), &tail, sizeof(Word));
}

// Copies n bytes with a few moves of fixed length, which the compiler
// makes in place: the texts of a row are a few bytes to a few dozen.
inline void CopyShort(char* to, const char* from, std::size_t n) {
  struct Bytes16 {
    char bytes[16];
  };
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    CopyEnds<Bytes16>(to, from, n);
  } else if (n >= 8) {
    CopyEnds<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyEnds<std::uint32_t>(to, from, n);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Whether the text holds a double quote, eight bytes at a time: a byte
// that is a quote is 0 in the word xor the quotes, and the test finds a 0
// byte whenever there is one. The last word overlaps the one before.
inline bool HasQuote(std::string_view text) {
  constexpr std::uint64_t kQuotes = 0x2222222222222222ull;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const char* const p = text.data();
  const std::size_t n = text.size();
  auto quote_in = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, p + at, sizeof word);
    const std::uint64_t x = word ^ kQuotes;
    return ((x - kOnes) & ~x & kHigh) != 0;
  };
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] == '"') return true;
    }
    return false;
  }
  for (std::size_t at = 0; at + 8 < n; at += 8) {
    if (quote_in(at)) return true;
  }
  return quote_in(n - 8);
}

// A text field at p: the text between double quotes, each inner quote
// written twice. It takes at most 2 n + 2 bytes.
char* PutQuoted(char* p, std::string_view text) {
  *p++ = '"';
  if (HasQuote(text)) {
    for (char c : text) {
      *p++ = c;
      if (c == '"') *p++ = '"';
    }
  } else {
    CopyShort(p, text.data(), text.size());
    p += text.size();
  }
  *p++ = '"';
  return p;
}

// Filler fields one after the other, each after its comma.
constexpr std::string_view kFillerFields = R"(," "," "," "," "," "," "," "," "," "," "," "," "," "," "," "," ")";
constexpr int kFillersAtOnce = static_cast<int>(kFillerFields.size() / 4);

// Appends what `put` writes at most `most` bytes into at the end of `out`.
template <class Put>
void AppendPut(std::string& out, std::size_t most, Put put) {
  const std::size_t size = out.size();
  out.resize(size + most);
  char* const end = put(out.data() + size);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

constexpr std::array<std::string_view, kCsvExportCodeCount> kNoticeNames = {
    "CXIeee.CSV", "CXPeee.CSV", "CIDeee.CSV", "CIReee.CSV", "CIAeee.CSV",
    "CXCeee.CSV", "CXSeee.CSV", "SXSeee.CSV", "CIPeee.CSV", "CRPeee.CSV",
};

// The notice box: top-left corner at row 16, column 47.
constexpr int kNoticeTop = 16;
constexpr int kNoticeLeft = 47;
constexpr int kNoticeWidth = 30;  // inside the frame

}  // namespace

std::string BasicSingleText(double value) {
  std::string text;
  AppendPut(text, kNumberRoom, [value](char* p) { return PutBasicSingle(p, value); });
  return text;
}

std::string BasicDoubleText(double value) {
  std::string text;
  AppendPut(text, kNumberRoom, [value](char* p) { return PutBasicDouble(p, value); });
  return text;
}

std::string QuotedText(std::string_view text) { return CsvRow().Text(text).fields(); }

void CsvRow::Separate() {
  if (count_++ > 0) line_ += ',';
}

CsvRow& CsvRow::Text(std::string_view text) {
  Separate();
  AppendPut(line_, 2 * text.size() + 2, [text](char* p) { return PutQuoted(p, text); });
  return *this;
}

CsvRow& CsvRow::Single(double value) {
  Separate();
  AppendPut(line_, kNumberRoom, [value](char* p) { return PutBasicSingle(p, value); });
  return *this;
}

CsvRow& CsvRow::Double(double value) {
  Separate();
  AppendPut(line_, kNumberRoom, [value](char* p) { return PutBasicDouble(p, value); });
  return *this;
}

CsvRow& CsvRow::Fillers(int count) {
  while (count > 0) {
    const int now = std::min(count, kFillersAtOnce);
    Separate();
    count_ += now - 1;
    line_.append(kFillerFields.substr(1, 4 * static_cast<std::size_t>(now) - 1));
    count -= now;
  }
  return *this;
}

void CsvRows::Grow(std::size_t most) {
  const std::size_t capacity = std::max({size_ + most, 2 * capacity_, std::size_t{64} << 10});
  std::unique_ptr<char[]> block(new char[capacity]);
  if (size_ != 0) std::memcpy(block.get(), block_.get(), size_);
  block_ = std::move(block);
  capacity_ = capacity;
}

char* CsvRows::Field(std::size_t most) {
  char* p = Room(most + 1);
  if (in_row_) *p++ = ',';
  in_row_ = true;
  return p;
}

CsvRows& CsvRows::Text(std::string_view text) {
  char* const p = Field(2 * text.size() + 2);
  size_ = static_cast<std::size_t>(PutQuoted(p, text) - block_.get());
  return *this;
}

CsvRows& CsvRows::Single(double value) {
  char* const p = Field(kNumberRoom);
  size_ = static_cast<std::size_t>(PutBasicSingle(p, value) - block_.get());
  return *this;
}

CsvRows& CsvRows::Double(double value) {
  char* const p = Field(kNumberRoom);
  size_ = static_cast<std::size_t>(PutBasicDouble(p, value) - block_.get());
  return *this;
}

CsvRows& CsvRows::Fillers(int count) {
  while (count > 0) {
    const int now = std::min(count, kFillersAtOnce);
    // The first filler's comma comes from Field when the row has a field.
    char* const p = Field(4 * static_cast<std::size_t>(now));
    const std::size_t bytes = 4 * static_cast<std::size_t>(now) - 1;
    std::memcpy(p, kFillerFields.data() + 1, bytes);
    size_ = static_cast<std::size_t>(p + bytes - block_.get());
    count -= now;
  }
  return *this;
}

CsvRows& CsvRows::EndRow() {
  std::memcpy(Room(2), "\r\n", 2);
  size_ += 2;
  in_row_ = false;
  return *this;
}

std::string_view CsvExportNoticeName(int code) {
  if (code < 1 || code > kCsvExportCodeCount) return {};
  return kNoticeNames[static_cast<std::size_t>(code - 1)];
}

void ShowCsvExportNotice(SystemProgram& program, int code) {
  Screen& screen = program.screen();
  SaveScreenBuffer(program);
  const std::string rule(kNoticeWidth, static_cast<char>(0xC4));  // ─
  const std::array<std::string, 6> rows = {
      "\xDA" + rule + "\xBF",
      std::string("│ El sistema creará el archivo │"_cp),
      std::string("│ EXCeee.CSV  en \\POS y usted  │"_cp),
      std::string("│ podrá importarlo a EXCEL.    │"_cp),
      std::string("│ eee=caracteres de la empresa │"_cp),
      "\xC0" + rule + "\xD9",
  };
  screen.SetAttr(kFace);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    screen.PrintAt(kNoticeTop + static_cast<int>(i), kNoticeLeft, rows[i]);
  }
  screen.SetAttr(kKeyLetter);
  screen.PrintAt(kNoticeTop + 2, kNoticeLeft + 2, CsvExportNoticeName(code));
  screen.PrintAt(kNoticeTop + 4, kNoticeLeft + 2, "eee");
  // The raised edge.
  const int bottom = kNoticeTop + 5;
  const int right = kNoticeLeft + kNoticeWidth + 1;
  screen.SetAttr(kShadow);
  screen.PrintAt(bottom, kNoticeLeft + 1, rule);
  for (int row = kNoticeTop + 1; row < bottom; ++row) screen.PrintAt(row, right, "\xB3");
  screen.PrintAt(bottom, right, "\xD9");
  screen.SetAttr(kNormal);
}

std::string SpreadsheetExport::FileName(const SystemProgram& program, std::string_view report_code) {
  return std::string(report_code) + DataFileName::FromSignOn(program.sign_on).CompanyChars() + ".CSV";
}

SpreadsheetExport::SpreadsheetExport(SystemProgram& program, std::string_view report_code)
    : program_(program) {
  const std::string name = FileName(program, report_code);
  Channels& channels = program_.channels();
  channels.Close(kExportChannel);
  // The earlier file, of tens of megabytes for a year, is written over from
  // its start and cut at the end of the new rows: its pages, cached, serve
  // again, where a new file would take every page fresh.
  channels.OpenText(kExportChannel, name, TextFile::Mode::kRewrite);
  open_ = true;
}

SpreadsheetExport::~SpreadsheetExport() {
  if (!open_) return;
  try {
    program_.channels().Close(kExportChannel);
  } catch (const SystemError&) {
    // The file goes while a failure is on its way to the error handler (a
    // full disk under its rows): its last bytes cannot be written either,
    // and the failure being handled is the one reported.
  }
}

void SpreadsheetExport::Write(const CsvRow& row) { Write(std::string_view(row.fields())); }

void SpreadsheetExport::Write(std::string_view fields) {
  TextFile& file = program_.channels().Text(kExportChannel);
  file.Write(fields);
  file.Write("\r\n");
}

void SpreadsheetExport::WriteRows(std::string_view rows) { program_.channels().Text(kExportChannel).Write(rows); }

namespace {

// The chunks of one WriteInParts: made by the parts as each comes free,
// written in their order by the writer as each is ready. A part takes the
// next chunk only while fewer than kAhead chunks wait to be written, so the
// memory stays a few chunks whatever the file; the chunks' memory goes
// round from the writer back to the parts.
class ChunkLine {
 public:
  explicit ChunkLine(std::size_t count, std::size_t ahead) : made_(count), ahead_(ahead) {}

  // The next chunk to make and the memory to make it in; false when there
  // is none left or the line has stopped.
  bool Take(std::size_t& chunk, CsvRows& rows) {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait(lock, [&] { return stopped_ || next_ >= made_.size() || next_ < written_ + ahead_; });
    if (stopped_ || next_ >= made_.size()) return false;
    chunk = next_++;
    if (!spare_.empty()) {
      rows = std::move(spare_.back());
      spare_.pop_back();
    }
    rows.Clear();
    // A chunk takes about the room of the largest before it.
    rows.Reserve(largest_ + largest_ / 8);
    return true;
  }
  void Made(std::size_t chunk, CsvRows rows) {
    std::lock_guard<std::mutex> lock(mu_);
    largest_ = std::max(largest_, rows.bytes().size());
    made_[chunk].rows = std::move(rows);
    made_[chunk].ready = true;
    changed_.notify_all();
  }
  // Chunk `written_`'s rows once made; false when the line has stopped.
  bool Next(CsvRows& rows) {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait(lock, [&] { return stopped_ || made_[written_].ready; });
    if (!made_[written_].ready) return false;
    rows = std::move(made_[written_].rows);
    return true;
  }
  void Written(CsvRows rows) {
    std::lock_guard<std::mutex> lock(mu_);
    spare_.push_back(std::move(rows));
    ++written_;
    changed_.notify_all();
  }
  bool done() const { return written_ == made_.size(); }
  // Every chunk may be made before any is written.
  void Unbound() {
    std::lock_guard<std::mutex> lock(mu_);
    ahead_ = made_.size();
  }
  // After a failure: no chunk more is made or written.
  void Stop() {
    std::lock_guard<std::mutex> lock(mu_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  struct Slot {
    CsvRows rows;
    bool ready = false;
  };
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<Slot> made_;
  std::vector<CsvRows> spare_;
  std::size_t ahead_;
  std::size_t next_ = 0;
  std::size_t written_ = 0;
  std::size_t largest_ = 0;  // bytes of the largest chunk made
  bool stopped_ = false;
};

}  // namespace

void SpreadsheetExport::WriteInParts(std::size_t count, const std::function<std::uint64_t(std::size_t)>& weight_before,
                                     const std::function<void(std::size_t, CsvRows&)>& make,
                                     PartsOptions options) {
  if (count == 0) return;
  const std::uint64_t weight_per_part = std::max<std::uint64_t>(1, options.weight_per_part);
  const int parts = options.parts > 0 ? options.parts : WorkParts(weight_before(count), weight_per_part);
  // The chunks: pieces of about `weight_per_part`, at least one each.
  std::vector<std::size_t> starts = {0};
  for (std::size_t first = 0; first < count;) {
    const std::uint64_t until = weight_before(first) + weight_per_part;
    std::size_t lo = first + 1;
    std::size_t hi = count;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (weight_before(mid) < until) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    first = lo;
    starts.push_back(first);
  }
  const std::size_t chunks = starts.size() - 1;
  auto write_chunks = [this](ChunkLine& line) {
    CsvRows rows;
    while (!line.done() && line.Next(rows)) {
      WriteRows(rows.bytes());
      line.Written(std::move(rows));
    }
  };
  // The writes go from a thread of their own while the parts make the
  // chunks after, where the file calls may come from another thread; else
  // (or with no thread to be had) every chunk is made first, then written.
  const bool behind = parts > 1 && CurrentFileCalls().ThreadSafe();
  ChunkLine line(chunks, 2 * static_cast<std::size_t>(parts) + 2);
  if (!behind) line.Unbound();
  std::exception_ptr write_failure;
  std::thread writer;
  if (behind) {
    try {
      writer = std::thread([&] {
        try {
          write_chunks(line);
        } catch (...) {
          write_failure = std::current_exception();
          line.Stop();
        }
      });
    } catch (const std::system_error&) {
      line.Unbound();
    }
  }
  try {
    RunInParts(parts, static_cast<std::uint64_t>(parts), [&](int, std::uint64_t, std::uint64_t) {
      try {
        std::size_t chunk;
        CsvRows rows;
        while (line.Take(chunk, rows)) {
          for (std::size_t k = starts[chunk]; k < starts[chunk + 1]; ++k) make(k, rows);
          line.Made(chunk, std::move(rows));
        }
      } catch (...) {
        line.Stop();
        throw;
      }
    });
  } catch (...) {
    line.Stop();
    if (writer.joinable()) writer.join();
    throw;
  }
  if (writer.joinable()) {
    writer.join();
    if (write_failure) std::rethrow_exception(write_failure);
  } else {
    write_chunks(line);
  }
}

void SpreadsheetExport::Close() {
  if (!open_) return;
  open_ = false;
  program_.channels().Close(kExportChannel);
}

}  // namespace compras
