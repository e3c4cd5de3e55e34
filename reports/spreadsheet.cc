#include "reports/spreadsheet.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/colors.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/screen_save.h"
#include "platform/cp437.h"

namespace compras {

namespace {

// The decimal text of a number as BASIC writes it, from its digits: fixed
// when that form needs no more than `precision` digits, else a mantissa and
// an exponent introduced by `exponent_letter`. `text` is the scientific form
// of the value ("-1.2345e+03") with at most `precision` significant digits.
std::string BasicNumberFromScientific(std::string_view text, int precision, char exponent_letter) {
  std::string out;
  std::size_t i = 0;
  if (text[0] == '-') {
    out += '-';
    i = 1;
  }
  // The significant digits, without the point and without trailing zeros.
  std::array<char, 32> digits{};
  int count = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') digits[static_cast<std::size_t>(count++)] = text[i];
  }
  while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  int exponent = 0;
  std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  const std::string_view significant(digits.data(), static_cast<std::size_t>(count));

  if (exponent >= 0 && exponent < precision) {
    // Integer digits, then the decimals that remain.
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (significant.size() <= whole) {
      out += significant;
      out.append(whole - significant.size(), '0');
    } else {
      out += significant.substr(0, whole);
      out += '.';
      out += significant.substr(whole);
    }
    return out;
  }
  if (exponent < 0 && -exponent - 1 + count <= precision) {
    out += '.';
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += significant;
    return out;
  }
  out += significant[0];
  if (count > 1) {
    out += '.';
    out += significant.substr(1);
  }
  out += exponent_letter;
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

// The digits of `value` as BASIC held them: the shortest decimal that reads
// back as the same binary value (so 9.87 is 9.87, not the 9.8699999... that
// the binary value holds), rounded to `precision` digits when it needs more.
template <class Real>
std::string BasicNumberText(Real value, int precision, char exponent_letter) {
  if (value == 0 || !std::isfinite(value)) return "0";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t mantissa_end = text.find('e');
  const std::size_t digits = mantissa_end - (text[0] == '-') - (text.find('.') < mantissa_end ? 1 : 0);
  if (static_cast<int>(digits) > precision) {
    result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, precision - 1);
    text = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
  }
  return BasicNumberFromScientific(text, precision, exponent_letter);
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
  // A value beyond the singles is written with the digits a single has.
  if (std::fabs(value) > std::numeric_limits<float>::max()) return BasicNumberText(value, 7, 'E');
  return BasicNumberText(static_cast<float>(value), 7, 'E');
}

std::string BasicDoubleText(double value) { return BasicNumberText(value, 16, 'D'); }

std::string QuotedText(std::string_view text) { return CsvRow().Text(text).fields(); }

void CsvRow::Separate() {
  if (count_++ > 0) line_ += ',';
}

CsvRow& CsvRow::Text(std::string_view text) {
  Separate();
  line_ += '"';
  for (char c : text) {
    if (c == '"') line_ += '"';
    line_ += c;
  }
  line_ += '"';
  return *this;
}

CsvRow& CsvRow::Single(double value) {
  Separate();
  line_ += BasicSingleText(value);
  return *this;
}

CsvRow& CsvRow::Double(double value) {
  Separate();
  line_ += BasicDoubleText(value);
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
  if (open_) program_.channels().Close(kExportChannel);
}

void SpreadsheetExport::Write(const CsvRow& row) {
  TextFile& file = program_.channels().Text(kExportChannel);
  file.Write(row.fields());
  file.Write("\r\n");
}

void SpreadsheetExport::Close() {
  if (!open_) return;
  open_ = false;
  program_.channels().Close(kExportChannel);
}

}  // namespace compras
