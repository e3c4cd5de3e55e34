#include "reports/spreadsheet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/colors.h"
#include "common/digit_pairs.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/screen_save.h"
#include "platform/cp437.h"

namespace compras {

namespace {

// A report writes a row for each of tens of thousands of items, most of its
// numbers amounts in cents: the digits of nearly every value are found with a
// multiplication and a division (DoubleDigitsFast, SingleDigitsFast), the
// others through their shortest text.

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

// Appends the number as BASIC writes it, from its digits: fixed when that
// form needs no more than `precision` digits, else a mantissa and an
// exponent introduced by `exponent_letter`.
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

void AppendBasicNumber(std::string& out, bool negative, const NumberDigits& d, int precision,
                       char exponent_letter) {
  char buffer[64];
  char* p = buffer;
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
    p = std::to_chars(p, buffer + sizeof(buffer), magnitude).ptr;
  }
  out.append(buffer, static_cast<std::size_t>(p - buffer));
}

void AppendBasicDouble(std::string& out, double value) {
  if (value == 0 || !std::isfinite(value)) {
    out += '0';
    return;
  }
  NumberDigits d;
  if (!DoubleDigitsFast(std::fabs(value), d)) DigitsFromText(value, 16, d);
  AppendBasicNumber(out, value < 0, d, 16, 'D');
}

void AppendBasicSingle(std::string& out, double value) {
  NumberDigits d;
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    // A value beyond the singles is written with the digits a single has.
    DigitsFromText(value, 7, d);
    AppendBasicNumber(out, value < 0, d, 7, 'E');
    return;
  }
  const auto single = static_cast<float>(value);
  if (single == 0 || !std::isfinite(single)) {
    out += '0';
    return;
  }
  if (!SingleDigitsFast(std::fabs(single), d)) DigitsFromText(single, 7, d);
  AppendBasicNumber(out, single < 0, d, 7, 'E');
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
  AppendBasicSingle(text, value);
  return text;
}

std::string BasicDoubleText(double value) {
  std::string text;
  AppendBasicDouble(text, value);
  return text;
}

std::string QuotedText(std::string_view text) { return CsvRow().Text(text).fields(); }

void CsvRow::Separate() {
  if (count_++ > 0) line_ += ',';
}

namespace {

// The place of the first double quote of `text` from `from` on, or npos.
// The texts of a row are short names and numbers that seldom hold one:
// eight bytes at a time, a byte that is a quote becomes 0 in the word xor
// the quotes, and the lowest byte flagged by the zero test is exact.
std::size_t FindQuote(std::string_view text, std::size_t from) {
  constexpr std::uint64_t kQuotes = 0x2222222222222222ull;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const char* const start = text.data();
  const char* p = start + from;
  const char* const end = start + text.size();
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t x = word ^ kQuotes;
    if (((x - kOnes) & ~x & kHigh) != 0) break;
  }
  for (; p < end; ++p) {
    if (*p == '"') return static_cast<std::size_t>(p - start);
  }
  return std::string_view::npos;
}

}  // namespace

CsvRow& CsvRow::Text(std::string_view text) {
  Separate();
  line_ += '"';
  // Each inner quote is written twice.
  std::size_t from = 0;
  for (std::size_t quote = FindQuote(text, 0); quote != std::string_view::npos; quote = FindQuote(text, from)) {
    line_.append(text.substr(from, quote + 1 - from));
    line_ += '"';
    from = quote + 1;
  }
  line_.append(text.substr(from));
  line_ += '"';
  return *this;
}

CsvRow& CsvRow::Single(double value) {
  Separate();
  AppendBasicSingle(line_, value);
  return *this;
}

CsvRow& CsvRow::Double(double value) {
  Separate();
  AppendBasicDouble(line_, value);
  return *this;
}

CsvRow& CsvRow::Fillers(int count) {
  for (int i = 0; i < count; ++i) Text(" ");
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
  channels.OpenText(kExportChannel, name, TextFile::Mode::kOutput);
  channels.Close(kExportChannel);
  program_.ws().files().Remove(name);
  channels.OpenText(kExportChannel, name, TextFile::Mode::kOutput);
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

void SpreadsheetExport::Close() {
  if (!open_) return;
  open_ = false;
  program_.channels().Close(kExportChannel);
}

}  // namespace compras
