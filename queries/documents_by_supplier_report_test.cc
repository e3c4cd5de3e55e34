// The documents-by-supplier report on the small company of the document
// tests: the selection screen, the printout line by line for detail "SI" and
// "NO" and a page per supplier, the totals against a plain computation over
// the fixture, the spreadsheet file byte for byte, a run that only writes the
// file, a period without documents, the cancel at the pause, a document
// posted between the build and the report, and the copy "100".
#include "queries/documents_by_supplier_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/file_names.h"
#include "common/masks.h"
#include "common/print_lines.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "queries/document_fixture_test.h"
#include "queries/query_screen_test.h"

namespace compras {
namespace {

using test::DocumentFixture;
using test::RowOf;

const std::string kTitle = "Compras x proveedor";
const std::string kCsv = "CXP001.CSV";

class DocumentsBySupplierReportTest : public ::testing::Test {
 protected:
  void Start() { ASSERT_TRUE(s_.Start(kDocumentsBySupplierReportPath)); }
  // Every supplier, March 2024, then `detail`, purchases, `page_break` and
  // `only_file` ("" for Enter each), and "1" at the print question.
  testkit::HeadlessSession& Run(const std::string& detail = "", const std::string& page_break = "",
                                const std::string& only_file = "") {
    s_.Press(kEnter, 2).Type("240301").Type("240331");
    for (const std::string& answer : {detail, std::string(), page_break, only_file}) {
      if (answer.empty()) {
        s_.Press(kEnter);
      } else {
        s_.Type(answer);
      }
    }
    return s_.Type("1").WaitForRead();
  }

  // The March purchases the report takes, grouped by supplier in the order
  // of the copy's sort (the supplier's low byte first), each group's class
  // sums, subtotal and count.
  struct Group {
    int supplier = 0;
    std::array<double, 10> columns{};
    double subtotal = 0;
    int count = 0;
  };
  std::vector<Group> Groups() const {
    std::map<std::tuple<int, int>, Group> by;
    for (const test::FixtureDocument& d : f_.documents) {
      const DocumentFields& fields = d.fields;
      if (fields.status != kInUseMark || fields.type != 'C' || fields.supplier == f_.freed_supplier) continue;
      if (fields.date < "240301" || fields.date > "240331") continue;
      Group& g = by[{fields.supplier & 0xFF, fields.supplier >> 8}];
      g.supplier = fields.supplier;
      for (std::size_t k = 0; k < 10; ++k) g.columns[k] += d.amounts[k];
      g.subtotal += d.Subtotal();
      ++g.count;
    }
    std::vector<Group> groups;
    for (const auto& [key, g] : by) groups.push_back(g);
    return groups;
  }
  static Group Sum(const std::vector<Group>& groups) {
    Group all;
    for (const Group& g : groups) {
      for (std::size_t k = 0; k < 10; ++k) all.columns[k] += g.columns[k];
      all.subtotal += g.subtotal;
      all.count += g.count;
    }
    return all;
  }

  DocumentFixture f_;
  testkit::HeadlessSession s_{f_.inst, test::DocumentTestSettings()};
};

// A totals line as printed (its mode codes left out): the count, each class
// sum under its column and the subtotal, each only when not 0.
std::string TotalsText(int count, const std::array<double, 10>& columns, double subtotal) {
  std::string line = FormatMask("##### Facturas", count);
  line.resize(140, ' ');
  // The line's first mode code takes print position 1: column c is at c - 1.
  for (int k = 1; k <= 10; ++k) {
    const double a = columns[static_cast<std::size_t>(k - 1)];
    if (a != 0) line.replace(static_cast<std::size_t>(k * 10 + 11 - 2), 10, FormatMask("#######.##", a));
  }
  if (subtotal != 0) line.replace(122 - 2, 11, FormatMask("########.##", subtotal));
  line.resize(line.find_last_not_of(' ') + 1);
  return line + " ";
}

// The heading of page `page` as printed.
std::vector<std::string> Heading(int page) {
  std::string rule;
  for (int i = 0; i < 79; ++i) rule += "═";
  return {
      " ",
      rule,
      " FECHA: 15-Mar-2024                                                   " + FormatMask("HOJA: ###", page),
      "         COMPRAS POR PROVEEDOR",
      "                              EMPRESA DE PRUEBA",
      " SISTEMA DE COMPRAS       Compras                                               Por proveedor del: "
      "01-Mar-24 al 31-Mar-24",
      "╒════╤══════╤══════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤"
      "═════════╤═══════════╤═══╕",
      "│ REG│ FACT │ FECHA│FERRETERI│ELECTRICO│PLOMERIA │PINTURAS │HERRAMIEN│TORNILLER│JARDINERI│LIMPIEZA │SEGURIDAD│"
      "OTROS    │   TOTAL   │ALM│",
      "└────┴──────┴──────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴"
      "─────────┴───────────┴───┘",
  };
}

const std::vector<std::string> kEmpresas = {
    " EMPRESA: 256  IMPORTADORA DEL PACIFICO       ",
    " EMPRESA:   1  FERRETERA DEL BAJIO SA DE CV   ",
    " EMPRESA:   2  ACEROS Y TORNILLOS DEL NORTE   ",
    " EMPRESA:   3  PINTURAS Y RECUBRIMIENTOS MX   ",
};

// The document lines of each group: W-0 and W-B (received in warehouse "0"
// and " ") are documents of the period like the others; N-0's amounts are all
// 0, so neither its total nor its warehouse is printed.
const std::vector<std::vector<std::string>> kDocuments = {
    {"    6    P-1 240308     10.00                                                                                                 10.00  1"},
    {"    1   A-17 240305    100.00                                                                                                100.00  1",
     "    9    W-0 240309     99.00                                                                                                 99.00  0",
     "   10    W-B 240309     98.00                                                                                                 98.00   ",
     "    2   A-18 240312                         50.50                                                                             50.50  2"},
    {"    4     12 240310     75.25                                                                                                 75.25  1",
     "    3   B-20 240310              200.00                         30.00                                                        230.00  1"},
    {"    5    123 240310                                   40.00                         60.00                                    100.00  1",
     "   13    N-0 240313"},
};

std::vector<std::string> PrintedUtf8(const std::string& job) {
  std::vector<std::string> lines;
  for (const std::string& line : PrintedLines(job)) lines.push_back(Cp437ToUtf8(line));
  return lines;
}

// The fixture's documents of the warehouses "0" and " " are taken too: the
// report has no warehouse test.
TEST_F(DocumentsBySupplierReportTest, TheGroupsOfTheFixture) {
  const std::vector<Group> groups = Groups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].supplier, DocumentFixture::kHighSupplier);
  EXPECT_EQ(groups[1].count, 4);
}

// Detail "SI" prints every document under its supplier; "NO" only each
// supplier's line and its total.
class DocumentsBySupplierDetailTest : public DocumentsBySupplierReportTest,
                                      public ::testing::WithParamInterface<bool> {};

TEST_P(DocumentsBySupplierDetailTest, PrintsTheGroupsAndTheSummaryOnOnePage) {
  const bool detail = GetParam();
  Run(detail ? "" : "NO");
  Start();
  ASSERT_EQ(s_.PrintJobs().size(), 1u);
  const std::vector<Group> groups = Groups();
  std::vector<std::string> expected = Heading(1);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    expected.push_back("");
    expected.push_back(kEmpresas[g]);
    if (detail) {
      for (const std::string& line : kDocuments[g]) expected.push_back(line);
    }
    expected.push_back(TotalsText(groups[g].count, groups[g].columns, groups[g].subtotal));
  }
  const Group all = Sum(groups);
  expected.push_back("");
  expected.push_back(" RESUMEN:  ");
  expected.push_back(TotalsText(all.count, all.columns, all.subtotal));
  // The page is filled to its line 57.
  expected.resize(9 + 57, "");
  test::ExpectLines(PrintedUtf8(s_.PrintJobs()[0]), expected);
  EXPECT_EQ(TotalsText(all.count, all.columns, all.subtotal).substr(0, 14), "    9 Facturas");
}

INSTANTIATE_TEST_SUITE_P(Detail, DocumentsBySupplierDetailTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SI" : "NO"; });

TEST_F(DocumentsBySupplierReportTest, APagePerSupplierAfterItsPredecessorsTotal) {
  Run("NO", "SI");
  Start();
  ASSERT_EQ(s_.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s_.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 4u);
  const std::vector<Group> groups = Groups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::string> expected;
    // The form feed is a line of its own: what follows it starts the page.
    if (g > 0) expected.push_back("");
    for (const std::string& line : Heading(static_cast<int>(g) + 1)) expected.push_back(line);
    expected.push_back("");
    expected.push_back(kEmpresas[g]);
    expected.push_back(TotalsText(groups[g].count, groups[g].columns, groups[g].subtotal));
    if (g + 1 == groups.size()) {
      const Group all = Sum(groups);
      expected.push_back("");
      expected.push_back(" RESUMEN:  ");
      expected.push_back(TotalsText(all.count, all.columns, all.subtotal));
      // Later pages are filled to line 56: the block's 2, the total, the
      // summary's 3.
      for (int counted = 6; counted < 56; ++counted) expected.push_back("");
    }
    std::vector<std::string> page;
    for (const std::string& line : pages[g].lines) page.push_back(Cp437ToUtf8(line));
    SCOPED_TRACE("page " + std::to_string(g + 1));
    test::ExpectLines(page, expected);
  }
}

// The spreadsheet file of the March purchases, whatever the detail.
const std::string kMarchCsv =
    "\"COMPRAS POR PROVEEDOR\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"Del 01-Mar-24 al 31-Mar-24\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"REG\",\"FACT\",\"FECHA\",\"FERRETERI\",\"ELECTRICO\",\"PLOMERIA \",\"PINTURAS \",\"HERRAMIEN\",\"TORNILLER\","
    "\"JARDINERI\",\"LIMPIEZA \",\"SEGURIDAD\",\"OTROS    \",\"TOTAL\",\"ALM\"\r\n"
    "\"EMPRESA:\",256,\"IMPORTADORA DEL PACIFICO      \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "6,\"   P-1\",\"240308\",10,0,0,0,0,0,0,0,0,0,10,\"1\"\r\n"
    "1,\"Facturas\",\" \",10,0,0,0,0,0,0,0,0,0,10,\" \"\r\n"
    "\"EMPRESA:\",1,\"FERRETERA DEL BAJIO SA DE CV  \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "1,\"  A-17\",\"240305\",100,0,0,0,0,0,0,0,0,0,100,\"1\"\r\n"
    "9,\"   W-0\",\"240309\",99,0,0,0,0,0,0,0,0,0,99,\"0\"\r\n"
    "10,\"   W-B\",\"240309\",98,0,0,0,0,0,0,0,0,0,98,\" \"\r\n"
    "2,\"  A-18\",\"240312\",0,0,50.5,0,0,0,0,0,0,0,50.5,\"2\"\r\n"
    "4,\"Facturas\",\" \",297,0,50.5,0,0,0,0,0,0,0,347.5,\" \"\r\n"
    "\"EMPRESA:\",2,\"ACEROS Y TORNILLOS DEL NORTE  \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "4,\"    12\",\"240310\",75.25,0,0,0,0,0,0,0,0,0,75.25,\"1\"\r\n"
    "3,\"  B-20\",\"240310\",0,200,0,0,30,0,0,0,0,0,230,\"1\"\r\n"
    "2,\"Facturas\",\" \",75.25,200,0,0,30,0,0,0,0,0,305.25,\" \"\r\n"
    "\"EMPRESA:\",3,\"PINTURAS Y RECUBRIMIENTOS MX  \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "5,\"   123\",\"240310\",0,0,0,40,0,0,60,0,0,0,100,\"1\"\r\n"
    "13,\"   N-0\",\"240313\",0,0,0,0,0,0,0,0,0,0,0,\"1\"\r\n"
    "2,\"Facturas\",\" \",0,0,0,40,0,0,60,0,0,0,100,\" \"\r\n"
    "\"RESUMEN:\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "9,\"Facturas\",\" \",382.25,200,50.5,40,30,0,60,0,0,0,762.75,\" \"\r\n";

// The first four rows of the file, those of a period without documents.
std::string TitleRows(const std::string& period) {
  std::string rows = kMarchCsv.substr(0, kMarchCsv.find("\"EMPRESA:\""));
  const std::string march = "Del 01-Mar-24 al 31-Mar-24";
  rows.replace(rows.find(march), march.size(), period);
  return rows;
}

struct FileCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
  std::string detail, page_break, only_file;
  bool printed;
};

class DocumentsBySupplierFileTest : public DocumentsBySupplierReportTest,
                                    public ::testing::WithParamInterface<FileCase> {};

TEST_P(DocumentsBySupplierFileTest, TheFileHasARowPerDocumentWhateverIsPrinted) {
  const FileCase& c = GetParam();
  Run(c.detail, c.page_break, c.only_file);
  Start();
  EXPECT_EQ(s_.FileBytes(kCsv), kMarchCsv);
  EXPECT_EQ(s_.PrintJobs().size(), c.printed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, DocumentsBySupplierFileTest,
                         ::testing::Values(FileCase{"Detail", "", "", "", true},
                                           FileCase{"NoDetail", "NO", "", "", true},
                                           FileCase{"PagePerSupplier", "", "SI", "", true},
                                           // Nothing at all is sent, not even the fill.
                                           FileCase{"OnlyTheFile", "", "", "1", false},
                                           FileCase{"OnlyTheFileNoDetail", "NO", "SI", "1", false}),
                         [](const ::testing::TestParamInfo<FileCase>& i) { return i.param.name; });

TEST_F(DocumentsBySupplierReportTest, APeriodWithoutDocumentsPrintsNothing) {
  s_.Press(kEnter, 2).Type("240401").Type("240430").Press(kEnter, 4).Type("1").WaitForRead();
  Start();
  EXPECT_TRUE(s_.PrintJobs().empty());
  EXPECT_EQ(s_.FileBytes(kCsv), TitleRows("Del 01-Abr-24 al 30-Abr-24"));
}

TEST_F(DocumentsBySupplierReportTest, AfterTheRunTheFieldsAreEmptyAgain) {
  Run();
  Start();
  EXPECT_TRUE(s_.script_ended());
  EXPECT_EQ(s_.Row(7), RowOf(" Empresa de"));
  EXPECT_EQ(s_.Row(13), RowOf(" Detalle"));
  EXPECT_EQ(s_.Row(19), RowOf(" Solo generar"));
  EXPECT_EQ(s_.Text(23, 3, 18), "Proveedor inicial.");
  EXPECT_EQ(s_.AttrAt(19, 16), kMessage);
}

TEST_F(DocumentsBySupplierReportTest, ACancelAtThePauseEndsTheProgramWithoutTotals) {
  s_.Press(kEnter, 2).Type("240301").Type("240331").Press(kEnter, 4).Type("1PC");
  Start();
  EXPECT_FALSE(s_.script_ended());  // ended by itself
  EXPECT_EQ(s_.keys_left(), 0u);
  EXPECT_TRUE(s_.PrintJobs().empty());
  EXPECT_EQ(s_.FileBytes(kCsv), TitleRows("Del 01-Mar-24 al 31-Mar-24"));
}

// The screen of the selection, rows 7 to 19.
TEST_F(DocumentsBySupplierReportTest, SelectionScreenWithItsEmptyFields) {
  Start();
  const std::vector<std::string> rows = {
      " Empresa de", "", "          a", "", " Fecha de aammdd             a aammdd", "", " Detalle", "", " Tipo",
      "",            " Brinco", "", " Solo generar"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(s_.Row(7 + static_cast<int>(i)), RowOf(rows[i])) << 7 + i;
  }
  EXPECT_EQ(s_.Row(3), RowOf(test::HeaderRows(kTitle)[2]));
  for (auto [row, col] : {std::pair{9, 13}, {15, 16}, {17, 15}, {19, 16}}) {
    EXPECT_EQ(s_.AttrAt(row, col), kMessage) << row << "," << col;
  }
  EXPECT_EQ(s_.AttrAt(15, 18), kFace);
  EXPECT_EQ(s_.AttrAt(19, 32), kFace);
}

TEST_F(DocumentsBySupplierReportTest, TheChosenValuesAndTheFileNoticeAtTheLastPrompt) {
  s_.Press(kEnter, 7);
  Start();
  EXPECT_EQ(s_.Row(13), RowOf(" Detalle      SI"));
  EXPECT_EQ(s_.Row(15), RowOf(" Tipo          C Compras"));
  EXPECT_EQ(s_.Row(17).substr(0, 17), " Brinco       NO ");
  EXPECT_NE(s_.Dump().find("CXPeee.CSV"), std::string::npos);
  EXPECT_EQ(s_.Text(23, 3, 12), "Solo generar");
}

struct BackCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
  int enters;        // Enter at the prompts before the Esc
  std::string help;  // of the prompt asked again, from row 23, column 3
};

class DocumentsBySupplierBackTest : public DocumentsBySupplierReportTest,
                                    public ::testing::WithParamInterface<BackCase> {};

TEST_P(DocumentsBySupplierBackTest, EscGoesBackOnePrompt) {
  s_.Press(kEnter, GetParam().enters).Press(kEsc);
  Start();
  EXPECT_EQ(s_.Text(23, 3, static_cast<int>(GetParam().help.size())), GetParam().help);
}

INSTANTIATE_TEST_SUITE_P(Prompts, DocumentsBySupplierBackTest,
                         ::testing::Values(BackCase{"TypeToDetail", 5, "Consulta detalle"},
                                           BackCase{"PageBreakToType", 6, "Tipo de movimiento"},
                                           BackCase{"ExportToPageBreak", 7, "Brinco de Hoja"},
                                           BackCase{"PrintQuestionToExport", 8, "Solo generar"}),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return i.param.name; });

TEST_F(DocumentsBySupplierReportTest, CAtThePrintQuestionEmptiesTheFields) {
  s_.Press(kEnter, 8).Type("C");
  Start();
  EXPECT_EQ(s_.Row(7), RowOf(" Empresa de"));
  EXPECT_EQ(s_.Row(11), RowOf(" Fecha de aammdd             a aammdd"));
  EXPECT_EQ(s_.Text(23, 3, 18), "Proveedor inicial.");
  EXPECT_TRUE(s_.PrintJobs().empty());
}

TEST_F(DocumentsBySupplierReportTest, ADocumentPostedAfterTheBuildIsNotRead) {
  std::vector<std::string> lines;
  auto beeps = f_.Run([&](SystemProgram& p) {
    ReportSelection sel;
    sel.supplier_from = 1;
    sel.supplier_to = 300;
    sel.date_from = "240301";
    sel.date_to = "240331";
    sel.date_from_text = "01-Mar-24";
    sel.date_to_text = "31-Mar-24";
    sel.movement_type = "C";
    sel.movement_type_name = "Compras     ";
    sel.spreadsheet_choice = "2";
    const WorkList<DocumentReportLine> index = BuildDocumentReportIndex(p);
    // Another workstation posts a purchase of the period meanwhile.
    f_.Add("N-1", "240320", f_.supplier_a, {{1, 500.0}});
    PrintDocumentsBySupplier(p, sel, true, false, index);
  });
  ASSERT_TRUE(beeps.has_value());
  testkit::HeadlessSession after(f_.inst, test::DocumentTestSettings());
  EXPECT_EQ(after.FileBytes(kCsv), kMarchCsv);
}

TEST_F(DocumentsBySupplierReportTest, TheCopyHoldsEveryDocumentWithItsStatus) {
  Run("", "", "1");
  Start();
  const DataFileName items(f_.company.data_file_names()[0]);
  const std::string name = items.WorkFileName(100);
  // The withdrawn X-1 (status 1) and the freed slot L-1 are copied too.
  std::map<int, std::vector<std::uint8_t>> by_document;
  for (std::uint64_t r = 1; r <= f_.documents.size(); ++r) {
    std::vector<std::uint8_t> bytes = s_.Record(name, sizeof(DocumentReportLine), r);
    by_document[bytes[95] | (bytes[96] << 8)] = bytes;
  }
  ASSERT_EQ(by_document.size(), f_.documents.size());
  const test::FixtureDocument& x1 = f_.documents[10];
  ASSERT_EQ(x1.fields.invoice_number, "X-1");
  MbfDouble amount;
  amount.set(500.0);
  std::string expected = std::string(1, '\x01') + "   X-1" + "240311" + std::string{2, 0};
  expected += std::string(amount.bytes.begin(), amount.bytes.end());
  MbfDouble zero;
  zero.set(0);
  for (int k = 2; k <= 10; ++k) expected += std::string(zero.bytes.begin(), zero.bytes.end());
  expected += std::string{static_cast<char>(x1.number), 0} + std::string(29, ' ') + std::string{1, 0};
  const std::vector<std::uint8_t>& got = by_document[x1.number];
  EXPECT_EQ(std::string(got.begin(), got.end()), expected);
  EXPECT_EQ(by_document[f_.documents[15].number][0], kFreeSlotMark);
  // Supplier 256 sorts first: its bytes are 0 and 1.
  const std::vector<std::uint8_t> first = s_.Record(name, sizeof(DocumentReportLine), 1);
  EXPECT_EQ(first[13] | (first[14] << 8), DocumentFixture::kHighSupplier);
}

}  // namespace
}  // namespace compras
