// The printed supplier catalogue on a small company: the question, the whole
// printout for "NO" and for "SI" with its count and total against a plain
// computation, a supplier file of capacity 0, and the bytes of the heading's
// mode codes.
#include "reports/supplier_catalogue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/masks.h"
#include "common/print_lines.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

const std::string kPath = "\\ZORCOM2\\LSPCOM";

// The date is year, month, day: 240315 is the 15-Mar-2024 that the heading and the screen are
// expected to show. Fixing it keeps the expected texts the same on any day.
Settings Today() {
  Settings s;
  s.Set("COMPRAS_FECHA", "240315");
  return s;
}

class SupplierCatalogueReportTest : public ::testing::Test {
 protected:
  SupplierCatalogueReportTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {}

  // Takes numbers 1 to 5 in the order of the calls, and the expected lines below have those
  // numbers written in them. Supplier 3 is left without purchases or date, so its line shows 0.00
  // and a blank date.
  void AddSuppliers() {
    a_ = company_.AddSupplier("FERRETERA DEL BAJIO SA DE CV");
    b_ = company_.AddSupplier("ACEROS Y TORNILLOS DEL NORTE");
    c_ = company_.AddSupplier("PINTURAS Y RECUBRIMIENTOS MX");
    const int freed = company_.AddSupplier("PROVEEDOR DADO DE BAJA");
    d_ = company_.AddSupplier("IMPORTADORA DEL PACIFICO");
    company_.UpdateSupplier(a_, [](SupplierRecord& r) {
      r.Month(1).set(1000);
      r.Month(3).set(234.5);
      r.last_purchase_date.Set("240312");
    });
    // Purchases and returns that cancel out, with the residue of the sums.
    company_.UpdateSupplier(b_, [](SupplierRecord& r) {
      r.Month(1).set(0.1);
      r.Month(2).set(0.2);
      r.Month(3).set(-0.3);
      r.last_purchase_date.Set("240229");
    });
    // Number 4 is freed but keeps an amount of 999: if the scan took free records, the line, the
    // count and the total would all give it away.
    company_.UpdateSupplier(freed, [](SupplierRecord& r) {
      r.Month(1).set(999);
      r.status.set(kFreeSlotMark);
    });
    // The third decimal shows that the amount is cut to cents only in print, and month 12 that the
    // sum reaches the last month. No date is set, so the column stays blank.
    company_.UpdateSupplier(d_, [](SupplierRecord& r) { r.Month(12).set(1234567.891); });
  }

  // The order of these members matters: they are built from top to bottom, the company in the
  // directory of inst_ and the session on inst_ with the fixed date.
  testkit::TempInstallation inst_;
  testkit::TestCompany company_;
  testkit::HeadlessSession s_{inst_, Today()};
  int a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

// The heading of page 1, as printed (the mode codes left out).
std::vector<std::string> Heading() {
  return {
      " ",
      "═══════════════════════════════════════════════════════════════════════ ",
      " FECHA: 15-Mar-2024                                           HOJA:   1",
      "            PROVEEDORES",
      "                          EMPRESA DE PRUEBA",
      " SISTEMA DE COMPRAS ",
      "╒═══╤══════════════════════════════════════╤════════════╤═════════════╕",
      "│NUM│  NOMBRE DEL PROVEEDOR                │ ULT COMPRA │TOTAL COMPRAS│",
      "└───┴──────────────────────────────────────┴────────────┴─────────────┘",
      " ",
  };
}

// The printout: the heading, `body`, the total line, the fill to line 56.
std::vector<std::string> Printout(const std::vector<std::string>& body, int count, double total) {
  std::vector<std::string> lines = Heading();
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("");
  lines.push_back("     TOTAL: " + FormatMask("####", count) + " PROVEEDORES                           " +
                  FormatMask("###,###,###.##", total));
  // The body's lines plus the empty line and the total line; the heading is not counted. With four
  // suppliers the counter is 6, and 50 empty lines follow to reach 56.
  const int counter = static_cast<int>(body.size()) + 2;
  for (int i = counter; i < 56; ++i) lines.push_back("");
  return lines;
}

// The job's bytes are in code page 437. They are converted line by line so that the expected lines
// can be written here as plain UTF-8 text.
std::vector<std::string> Utf8Lines(const std::string& job) {
  std::vector<std::string> lines;
  for (const std::string& line : PrintedLines(job)) lines.push_back(Cp437ToUtf8(line));
  return lines;
}

// Number in columns 1 to 4, name from 6, date from 47, and the total ending in column 70. The last
// line has number 5 because supplier 4 is freed.
const std::string kFerretera = "   1 FERRETERA DEL BAJIO SA DE CV             12-Mar-24       1,234.50";
const std::string kAceros = "   2 ACEROS Y TORNILLOS DEL NORTE             29-Feb-24           0.00";
const std::string kPinturas = "   3 PINTURAS Y RECUBRIMIENTOS MX                                 0.00";
const std::string kImportadora = "   5 IMPORTADORA DEL PACIFICO                             1,234,567.89";

// Compares all 25 rows over their full width, so that a stray character anywhere on the screen
// fails the test, not just a wrong text in its place.
TEST_F(SupplierCatalogueReportTest, TheQuestionScreen) {
  ASSERT_TRUE(s_.Start(kPath));
  std::string rule;
  for (int i = 0; i < 78; ++i) rule += "═";
  const std::vector<std::string> rows = {
      "╔" + rule + "╗",
      "║ 15-Mar-2024               SISTEMA DE INVENTARIOS        (c) Sistema Compras  ║",
      "║ Catálogo proveedores         EMPRESA DE PRUEBA            Der. reservados    ║",
      "╚" + rule + "╝",
  };
  for (int row = 1; row <= 25; ++row) {
    std::string expected = row <= 4 ? rows[static_cast<std::size_t>(row - 1)] : "";
    if (row == 7) expected = " Diferente a cero";
    if (row == 23) expected = "  Consulta únicamente proveedores con saldo ?.  SI o NO.  Enter es SI.";
    // Padded after the conversion, when each character is one byte. In UTF-8 the accented letters
    // and the frame take several bytes, and the row would come out short of 80 columns.
    const std::string cp = Utf8ToCp437(expected);
    EXPECT_EQ(s_.Row(row), Cp437ToUtf8(cp + std::string(80 - cp.size(), ' '))) << "row " << row;
  }
  // Both cells of the empty field are in the input colour, and column 3 of row 23 is the first
  // letter of the help.
  EXPECT_EQ(s_.AttrAt(7, 19), kInput);
  EXPECT_EQ(s_.AttrAt(7, 20), kInput);
  EXPECT_EQ(s_.AttrAt(23, 3), kFace);
}

// Two letters fill the field, which then moves on without Enter. The answer is shown again in the
// message colour, while the label keeps its own.
TEST_F(SupplierCatalogueReportTest, TheQuestion) {
  s_.Type("NO");
  ASSERT_TRUE(s_.Start(kPath));  // at the print question
  EXPECT_EQ(s_.Text(2, 29, 22), "SISTEMA DE INVENTARIOS");
  EXPECT_EQ(s_.Text(3, 3, 20), "Catálogo proveedores");
  EXPECT_EQ(s_.Text(7, 1, 22), " Diferente a cero NO  ");
  EXPECT_EQ(s_.AttrAt(7, 2), kShadow);
  EXPECT_EQ(s_.AttrAt(7, 19), kMessage);
}

// One answer and whether it lists every supplier in use. A two-letter answer needs no Enter, while
// "X" and the empty one carry "\r" before the "1" that accepts printing.
struct CatalogueCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }
  std::string keys;  // the answer and the print question's "1"
  bool every_supplier;
};

class SupplierCataloguePrintoutTest : public SupplierCatalogueReportTest,
                                      public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(SupplierCataloguePrintoutTest, PrintsTheListedSuppliersTheirCountAndTotal) {
  AddSuppliers();
  s_.Type(GetParam().keys).WaitForRead();
  ASSERT_TRUE(s_.Start(kPath));
  EXPECT_FALSE(s_.script_ended());  // the program ended by itself
  ASSERT_EQ(s_.PrintJobs().size(), 1u);
  // The plain computation: the year totals of the suppliers listed.
  std::vector<std::string> body;
  // Left unrounded like the report's own total, so that both round only when formatted.
  double total = 0;
  for (const auto& [n, line] : std::vector<std::pair<int, std::string>>{
           {a_, kFerretera}, {b_, kAceros}, {c_, kPinturas}, {d_, kImportadora}}) {
    double year = 0;
    for (int m = 1; m <= 12; ++m) year += company_.Supplier(n).Month(m).get();
    // Any answer but "NO" leaves out supplier 2, whose months cancel out, and supplier 3, which
    // has none.
    if (!GetParam().every_supplier && (n == b_ || n == c_)) continue;
    body.push_back(line);
    total += year;
  }
  EXPECT_EQ(Utf8Lines(s_.PrintJobs()[0]), Printout(body, static_cast<int>(body.size()), total));
}

// Supplier 2's months cancel out: only "NO" lists it (the screen's catalogue
// reads "SI" the other way round).
INSTANTIATE_TEST_SUITE_P(Answers, SupplierCataloguePrintoutTest,
                         ::testing::Values(CatalogueCase{"NO", "NO1", true}, CatalogueCase{"Enter", "\r1", false},
                                           CatalogueCase{"SI", "SI1", false}, CatalogueCase{"LowerCaseSi", "si1", false},
                                           CatalogueCase{"AnyOther", "X\r1", false}),
                         [](const ::testing::TestParamInfo<CatalogueCase>& i) { return i.param.name; });

// Checks the bytes that Printout leaves out: 0 is the normal mode, 4 condensed and 8 emphasized,
// as the report sets them on its lines.
TEST_F(SupplierCatalogueReportTest, TheModeCodesOfTheHeadingAndOfALine) {
  AddSuppliers();
  s_.Type("SI1").WaitForRead();
  ASSERT_TRUE(s_.Start(kPath));
  ASSERT_EQ(s_.PrintJobs().size(), 1u);
  const std::string job = s_.PrintJobs()[0];
  // The number is added as a character, not as part of a C string, so the zero byte of esc(0)
  // stays in the text searched for.
  auto esc = [](int n) { return std::string("\x1b!") + static_cast<char>(n); };
  const std::string rule(71, static_cast<char>(0xCD));
  // Six bytes: three of mode code, the blank and the line end.
  EXPECT_EQ(job.substr(0, 6), esc(8) + " \r\n");
  EXPECT_NE(job.find(rule + esc(0) + " \r\n"), std::string::npos);
  EXPECT_NE(job.find(esc(40)), std::string::npos);
  EXPECT_NE(job.find(" SISTEMA DE COMPRAS" + esc(8) + " \r\n" + Utf8ToCp437("╒═══╤")), std::string::npos);
  // The line after the box sets the normal mode, and each supplier's line sets it again for
  // itself.
  EXPECT_NE(job.find(Utf8ToCp437("─┘") + "\r\n" + esc(0) + " \r\n" + esc(0) + "   1 FERRETERA"), std::string::npos);
  EXPECT_NE(job.find(esc(0) + "\r\n     TOTAL:    2 PROVEEDORES" + esc(8)), std::string::npos);
  // 1,234.50 + 1,234,567.891 = 1,235,802.391, printed to cents. The condensed mode is set after
  // the amount, at the end of the line.
  EXPECT_NE(job.find("1,235,802.39" + esc(4) + "\r\n"), std::string::npos);
}

// Esc at the print question leads back to the field, where "SI" replaces "NO". The script then
// runs out at the second print question, so nothing has been printed.
TEST_F(SupplierCatalogueReportTest, EscAtThePrintQuestionAsksAgain) {
  AddSuppliers();
  s_.Type("NO").Press(kEsc).Type("SI");
  ASSERT_TRUE(s_.Start(kPath));
  EXPECT_TRUE(s_.script_ended());
  EXPECT_EQ(s_.Text(7, 19, 2), "SI");
  EXPECT_TRUE(s_.PrintJobs().empty());
}

// The company has no suppliers here, so even "NO", which lists every one in use, finds none: there
// must be no job at all, not a heading alone.
TEST_F(SupplierCatalogueReportTest, NoSupplierListedPrintsNothing) {
  s_.Type("NO1").WaitForRead();
  ASSERT_TRUE(s_.Start(kPath));
  EXPECT_FALSE(s_.script_ended());
  EXPECT_TRUE(s_.PrintJobs().empty());
}

// The suppliers are in the file, but the scan goes by the capacity in the company record: at 0 it
// reads none of them, and the program must still end in the usual way.
TEST_F(SupplierCatalogueReportTest, ACapacityOfZeroPrintsNothingAndEnds) {
  AddSuppliers();
  company_.UpdateCompany([](CompanyRecord& r) { r.supplier_capacity.set(0); });
  s_.Type("NO1").WaitForRead();
  ASSERT_TRUE(s_.Start(kPath));
  EXPECT_FALSE(s_.script_ended());
  EXPECT_TRUE(s_.PrintJobs().empty());
  // The progress box is gone.
  EXPECT_EQ(s_.Text(19, 53, 26), std::string(26, ' '));
}

}  // namespace
}  // namespace compras
