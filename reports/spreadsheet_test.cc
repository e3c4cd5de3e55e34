// The spreadsheet file: numbers as BASIC writes them, texts with their
// quotes doubled, rows of fields, the file replaced by each run, and the
// notice box that names it.
#include "reports/spreadsheet.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/screen_save.h"
#include "common/system_program.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/file_calls.h"
#include "reports/report_fixture_test.h"

namespace compras {
namespace {

struct NumberCase {
  double value;
  const char* single_text;
  const char* double_text;
};

TEST(BasicNumberTextTest, WritesNumbersAsBasicDoes) {
  const NumberCase cases[] = {
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {1, "1", "1"},
      {-0.5, "-.5", "-.5"},
      {0.05, ".05", ".05"},
      {12.5, "12.5", "12.5"},
      {1234.56, "1234.56", "1234.56"},
      {-27.5, "-27.5", "-27.5"},
      {100, "100", "100"},
      {1234567, "1234567", "1234567"},
      {12345678, "1.234568E+07", "12345678"},
      {10000000, "1E+07", "10000000"},
      {1234567890, "1.234568E+09", "1234567890"},
      {123456789012345678.0, "1.234568E+17", "1.234567890123457D+17"},
      {1e16, "1E+16", "1D+16"},
      {9999999999999998.0, "1E+16", "9999999999999998"},
      {0.1 + 0.2, ".3", ".3"},
      {1.0 / 3, ".3333333", ".3333333333333333"},
      {0.0001234, ".0001234", ".0001234"},
      {0.00012345, "1.2345E-04", ".00012345"},
      {1e-7, ".0000001", ".0000001"},  // as the manual says: 1E-7 is .0000001,
      {1e-8, "1E-08", ".00000001"},    // 1E-8 is 1E-08
      {1e-17, "1E-17", "1D-17"},
      {-1234567890, "-1.234568E+09", "-1234567890"},
      {10.14492753623188, "10.14493", "10.14492753623188"},
      // The digits the value was given with, not those of its binary form.
      {9.87, "9.87", "9.87"},
      {8.7, "8.7", "8.7"},
      {1e15 + 0.3, "1E+15", "1000000000000000"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(BasicSingleText(c.value), c.single_text) << c.value;
    EXPECT_EQ(BasicDoubleText(c.value), c.double_text) << c.value;
  }
}

// A number as BASIC writes it, worked out the plain way: the value's
// shortest text, or its text with `precision` digits when the shortest needs
// more, laid out from its digits.
template <class Real>
std::string ExpectedBasicText(Real value, int precision, char letter) {
  if (value == 0 || !std::isfinite(value)) return "0";
  char buffer[64];
  std::string text(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific).ptr);
  std::string digits;
  for (char c : text.substr(0, text.find('e')))
    if (c >= '0' && c <= '9') digits += c;
  if (static_cast<int>(digits.size()) > precision) {
    text = std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific,
                                             precision - 1)
                                   .ptr);
    digits.clear();
    for (char c : text.substr(0, text.find('e')))
      if (c >= '0' && c <= '9') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::stoi(text.substr(text.find('e') + 1));
  const int count = static_cast<int>(digits.size());
  std::string out = value < 0 ? "-" : "";
  if (exponent >= 0 && exponent < precision) {
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  if (exponent < 0 && -exponent - 1 + count <= precision) {
    return out + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  out += digits.substr(0, 1);
  if (count > 1) out += "." + digits.substr(1);
  const int magnitude = std::abs(exponent);
  return out + letter + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

std::string ExpectedSingleText(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return ExpectedBasicText(value, 7, 'E');
  }
  return ExpectedBasicText(static_cast<float>(value), 7, 'E');
}

// Values of every kind a report writes: amounts in cents, costs with four
// decimals, averages with all their digits, counts, percentages, powers of
// two, values exactly halfway between two of 16 or 7 digits and their
// neighbours, and any double or single at all.
std::vector<double> ManyNumbers() {
  std::vector<double> values = {1000000000000000.5, 1000000000000001.5, 0x1p-23, 0x1p-24, 0x1p49, 0x1p50, 1e15, 1e-7,
                                1.1259e15, 8388607.5, 8388608, 838860.75, 9999999.5, 0.1, 0.7, 1e22, 1e23,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                // About the bounds of the whole numbers and cents written at once.
                                9999999, 1e7, 10000001, 16777217, 1e16 - 2, 1e16 + 2, 0x1p40 - 0.01, 0x1p40 - 0.25,
                                0x1p40 + 0.5, 0.07, 1.005, 0.015, 4503599627370495.5};
  for (int n = -80; n <= 80; ++n) values.push_back(std::ldexp(1.0, n));
  std::mt19937_64 random(20240315);
  for (int i = 0; i < 1000; ++i) {
    const double cents = static_cast<double>(random() % 100000000000ull) / 100;
    const double large_cents = static_cast<double>(random() % (1ull << 50)) / 100;
    const double cost = static_cast<double>(random() % 100000000) / 10000;
    const double quotient = cents / static_cast<double>(random() % 997 + 1);
    const double percent = static_cast<double>(static_cast<float>(quotient * 100 / (cost + 1)));
    const double tie = static_cast<double>(1000000000000000ull + random() % 100000000000000ull) + 0.5;
    const double power = std::ldexp(1.0, static_cast<int>(random() % 160) - 80);
    const double any = std::bit_cast<double>(random());
    const double single = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    for (double v : {cents, large_cents, cost, quotient, percent, tie, power, any, single, std::nextafter(quotient, 0.0),
                     std::nextafter(power, 1e300), std::nextafter(power, 0.0), static_cast<double>(i)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  return values;
}

TEST(BasicNumberTextTest, EveryKindOfValueAsItsShortestText) {
  for (double v : ManyNumbers()) {
    ASSERT_EQ(BasicDoubleText(v), ExpectedBasicText(v, 16, 'D')) << v;
    ASSERT_EQ(BasicSingleText(v), ExpectedSingleText(v)) << v;
  }
}

TEST(CsvRowTest, TextsAreQuotedWholeWithInnerQuotesDoubled) {
  EXPECT_EQ(QuotedText("KG  "), "\"KG  \"");
  EXPECT_EQ(QuotedText(""), "\"\"");
  EXPECT_EQ(QuotedText("FRIJOL \"BAYO\""), "\"FRIJOL \"\"BAYO\"\"\"");
  CsvRow row;
  row.Text("INSUMO").Single(3).Double(35.5).Fillers(2).Text("");
  EXPECT_EQ(row.fields(), "\"INSUMO\",3,35.5,\" \",\" \",\"\"");
  EXPECT_EQ(row.field_count(), 6);
  EXPECT_EQ(CsvRow().Fillers(0).fields(), "");
  EXPECT_EQ(QuotedText("\"\"A\"B\""), "\"\"\"\"\"A\"\"B\"\"\"");
}

// Quotes at every place of a longer text (the search goes eight bytes at a
// time) and bytes of the upper half, whose xor with a quote is not 0.
TEST(CsvRowTest, QuotesAnywhereInALongTextAreDoubled) {
  const std::string plain = "PROVEEDOR \xA2\xA4 DEL NORTE, S.A.";
  for (std::size_t at = 0; at <= plain.size(); ++at) {
    std::string text = plain;
    text.insert(at, "\"");
    std::string expected = "\"" + plain + "\"";
    expected.insert(at + 1, "\"\"");
    ASSERT_EQ(QuotedText(text), expected) << at;
  }
  EXPECT_EQ(QuotedText(plain), "\"" + plain + "\"");
  EXPECT_EQ(QuotedText("\"\"\"\"\"\"\"\"\""), "\"" + std::string(18, '"') + "\"");
}

TEST(CsvRowTest, ClearedRowStartsAgainWithItsFirstField) {
  CsvRow row;
  row.Text("A").Single(1);
  row.Clear();
  EXPECT_EQ(row.fields(), "");
  EXPECT_EQ(row.field_count(), 0);
  row.Double(-0.25).Text("B");
  EXPECT_EQ(row.fields(), "-.25,\"B\"");
  EXPECT_EQ(row.field_count(), 2);
}

// Rows made into one block are the rows of CsvRow, each with its CR LF:
// fillers by the dozen, quotes, empty rows and fields, and a block that
// outgrows its first memory.
TEST(CsvRowsTest, AreTheBytesOfTheSameRowsEachEndedByCrLf) {
  const auto fill = [](auto& row, int k) {
    switch (k % 6) {
      case 0: row.Text("27-May-24").Single(12861).Text(" 22860").Double(22).Double(6.19).Double(136.18); break;
      case 1: row.Fillers(k % 40); break;
      case 2: row.Text("A \"B\" C").Fillers(17).Single(-0.5).Text(""); break;
      case 3: break;  // a row without fields
      case 4: row.Double(1.0 / 3).Fillers(16).Double(1e300).Single(1e-8); break;
      case 5: row.Fillers(1).Text(std::string(300, k % 2 == 0 ? '"' : 'x')); break;
    }
  };
  CsvRows rows;
  std::string expected;
  for (int k = 0; k < 3000; ++k) {
    CsvRow row;
    fill(row, k);
    expected += row.fields() + "\r\n";
    fill(rows, k);
    rows.EndRow();
    if (k == 5) {
      ASSERT_EQ(rows.bytes(), expected);
    }
  }
  ASSERT_GT(expected.size(), std::size_t{256} << 10);
  EXPECT_EQ(rows.bytes(), expected);
  rows.Clear();
  EXPECT_EQ(rows.bytes(), "");
  rows.Fillers(2).EndRow().Text("B");
  EXPECT_EQ(rows.bytes(), "\" \",\" \"\r\n\"B\"");
}

TEST(CsvExportNoticeTest, NamesTheFileOfEachReportCode) {
  EXPECT_EQ(CsvExportNoticeName(4), "CIReee.CSV");
  EXPECT_EQ(CsvExportNoticeName(3), "CIDeee.CSV");
  EXPECT_EQ(CsvExportNoticeName(10), "CRPeee.CSV");
  EXPECT_EQ(CsvExportNoticeName(0), "");
  EXPECT_EQ(CsvExportNoticeName(11), "");
}

using test::ProbeProgram;
using test::ProbeRegistry;

TEST(CsvExportNoticeTest, DrawsTheBoxOverTheScreenItSaved) {
  testkit::TempInstallation inst;
  testkit::HeadlessSession s(inst, {}, &ProbeRegistry());
  ProbeProgram::body = [](SystemProgram& p) {
    p.screen().PrintAt(18, 50, "debajo");
    ShowCsvExportNotice(p, 4);
  };
  ASSERT_TRUE(s.Start("PROBE"));
  EXPECT_EQ(s.Text(16, 47, 32), "┌──────────────────────────────┐");
  EXPECT_EQ(s.Text(17, 47, 32), "│ El sistema creará el archivo │");
  EXPECT_EQ(s.Text(18, 47, 32), "│ CIReee.CSV  en \\POS y usted  │");
  EXPECT_EQ(s.Text(19, 47, 32), "│ podrá importarlo a EXCEL.    │");
  EXPECT_EQ(s.Text(20, 47, 32), "│ eee=caracteres de la empresa │");
  EXPECT_EQ(s.Text(21, 47, 32), "└──────────────────────────────┘");
  EXPECT_EQ(s.AttrAt(18, 49), Attr(4, 7));   // the file name in red
  EXPECT_EQ(s.AttrAt(20, 51), Attr(4, 7));   // and "eee"
  EXPECT_EQ(s.AttrAt(17, 47), Attr(15, 7));  // the lit edge
  EXPECT_EQ(s.AttrAt(17, 78), Attr(0, 7));   // the shaded edge
  EXPECT_EQ(s.AttrAt(21, 50), Attr(0, 7));
}

TEST(CsvExportNoticeTest, SavesTheScreenForTheCallerToRestore) {
  testkit::TempInstallation inst;
  testkit::HeadlessSession s(inst, {}, &ProbeRegistry());
  ProbeProgram::body = [](SystemProgram& p) {
    p.screen().PrintAt(18, 50, "debajo");
    ShowCsvExportNotice(p, 5);
    RestoreScreenBuffer(p);
  };
  ASSERT_TRUE(s.Start("PROBE"));
  EXPECT_EQ(s.Text(18, 47, 10), "   debajo ");
  EXPECT_EQ(s.Text(16, 47, 3), "   ");
}

TEST(SpreadsheetExportTest, ReplacesTheFileOfAnEarlierRunAndEndsRowsWithCrLf) {
  test::ReportFixture f;
  testkit::HeadlessSession s(f.inst, {}, &ProbeRegistry());
  f.inst.WriteFile("CIR001.CSV", std::string(5000, 'x'));
  ProbeProgram::body = [](SystemProgram& p) {
    p.sign_on.file_names[0] = "F:ALM001.ALM";
    EXPECT_EQ(SpreadsheetExport::FileName(p, "CIR"), "CIR001.CSV");
    SpreadsheetExport file(p, "CIR");
    file.Write(CsvRow().Text("A").Double(1.5));
    file.Write(CsvRow().Fillers(2));
  };
  ASSERT_TRUE(s.Start("PROBE"));
  EXPECT_EQ(s.FileBytes("CIR001.CSV"), "\"A\",1.5\r\n\" \",\" \"\r\n");
}

// Pieces of many rows, of none and one of a great many, made in parts and
// in rounds: the file is the pieces' rows one after the other, whatever the
// number of parts.
TEST(SpreadsheetExportTest, RowsMadeInPartsAreThePiecesRowsInOrder) {
  std::mt19937_64 random(20240315);
  constexpr std::uint64_t kRowsPerPart = 500;
  std::vector<std::uint64_t> rows_of(6000);
  for (std::uint64_t& n : rows_of) n = random() % 4 == 0 ? 0 : random() % 12;
  rows_of[4321] = 3 * kRowsPerPart;
  std::vector<std::uint64_t> before(rows_of.size() + 1);
  for (std::size_t k = 0; k < rows_of.size(); ++k) before[k + 1] = before[k] + rows_of[k];
  ASSERT_GT(before.back(), 7 * 3 * kRowsPerPart);  // rounds at every number of parts
  const auto make = [&](std::size_t k, auto& rows) {
    for (std::uint64_t r = 0; r < rows_of[k]; ++r) {
      rows.Single(static_cast<double>(k)).Double(static_cast<double>(r) / 8).Fillers(static_cast<int>(r % 3));
      rows.EndRow();
    }
  };
  std::string expected;
  for (std::size_t k = 0; k < rows_of.size(); ++k) {
    CsvRows rows;
    make(k, rows);
    expected += rows.bytes();
  }
  test::ReportFixture f;
  for (int parts : {1, 3, 7}) {
    SCOPED_TRACE(parts);
    testkit::HeadlessSession s(f.inst, {}, &ProbeRegistry());
    ProbeProgram::body = [&](SystemProgram& p) {
      p.sign_on.file_names[0] = "F:ALM001.ALM";
      SpreadsheetExport file(p, "CIR");
      file.Write(CsvRow().Text("A"));
      file.WriteInParts(
          rows_of.size(), [&](std::size_t k) { return before[k]; },
          [&](std::size_t k, CsvRows& rows) { make(k, rows); }, {.parts = parts, .weight_per_part = kRowsPerPart});
      file.WriteInParts(0, [](std::size_t) { return 0; }, [](std::size_t, CsvRows&) { FAIL(); }, {.parts = parts});
      file.Write(CsvRow().Text("Z"));
    };
    ASSERT_TRUE(s.Start("PROBE"));
    EXPECT_TRUE(s.FileBytes("CIR001.CSV") == "\"A\"\r\n" + expected + "\"Z\"\r\n");
  }
}

// A full disk under rows made in parts: the failure of the write comes out
// of the call once the parts have stopped, and what reached the file is the
// rows in their order up to the write that failed, none twice.
TEST(SpreadsheetExportTest, AFullDiskUnderRowsMadeInPartsIsRaisedWithTheRowsBeforeInOrder) {
  constexpr std::size_t kPieces = 4000;
  const auto make = [](std::size_t k, CsvRows& rows) {
    rows.Single(static_cast<double>(k)).Text("INSUMO DE PRUEBA CON NOMBRE LARGO").Fillers(8).EndRow();
  };
  std::string expected;
  for (std::size_t k = 0; k < kPieces; ++k) {
    CsvRows rows;
    make(k, rows);
    expected += rows.bytes();
  }
  ASSERT_GT(expected.size(), std::size_t{4} << 16);  // several writes of the file's buffer
  test::ReportFixture f;
  for (int parts : {1, 3}) {
    for (std::uint64_t failing : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << parts << " parts, write " << failing);
      FaultyFileCalls faulty;
      faulty.OnlyFilesContaining(".CSV");
      faulty.FailWritesFrom(failing);
      testkit::HeadlessSession s(f.inst, {}, &ProbeRegistry());
      int error = 0;
      ProbeProgram::body = [&](SystemProgram& p) {
        p.sign_on.file_names[0] = "F:ALM001.ALM";
        ScopedFileCalls scoped(faulty);
        SpreadsheetExport file(p, "CIR");
        try {
          file.WriteInParts(
              kPieces, [](std::size_t k) { return k; }, make, {.parts = parts, .weight_per_part = 100});
        } catch (const SystemError& e) {
          error = e.number();
        }
      };
      ASSERT_TRUE(s.Start("PROBE"));
      EXPECT_EQ(error, kErrDiskFull);
      const std::string written = s.FileBytes("CIR001.CSV");
      EXPECT_LT(written.size(), expected.size());
      EXPECT_EQ(written, expected.substr(0, written.size()));
    }
  }
}

}  // namespace
}  // namespace compras
