// The reports that scan the purchase documents, on a small company: the
// whole printout of each against a plain computation over the documents,
// the documents they leave out, the totals without a heading, two pages,
// a cancel, and the refused answers of their prompts.
#include "reports/document_reports.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/masks.h"
#include "common/money.h"
#include "common/print_lines.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "programs/all_programs.h"
#include "reports/report_output_test.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using test::Line;
using testkit::HeadlessSession;

// The two programs without a spreadsheet file, by the paths under which they are started. Several
// tests run both in one loop and branch on the path where the two differ.
constexpr std::string_view kLsc = "\\ZORCOM2\\LSCCOM";
constexpr std::string_view kLam = "\\ZORCOM2\\LAMCOM";
constexpr int kModeCode = test::kModeCode;

// Fixes the date the programs take as today. HeadingTop expects it as "FECHA: 15-Mar-2024", so the
// two must be changed together.
Settings Today() {
  Settings s;
  s.Set("COMPRAS_FECHA", "240315");
  return s;
}

// Cuts as well as fills: "BEBIDAS" at width 9 gains two blanks, "FERRETERIA" becomes "FERRETERI".
// The width counts bytes, so it equals printed columns only for text without accents or box
// characters.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Turns the job's code page 437 bytes into UTF-8, so that the expected lines can be written with
// their box characters in the source. A box character then takes several bytes, which is why the
// tests take substrings by column only from lines of plain characters.
std::vector<std::string> Utf8Lines(const std::string& job) {
  std::vector<std::string> lines;
  for (const std::string& line : PrintedLines(job)) lines.push_back(Cp437ToUtf8(line));
  return lines;
}

// One document of the fixture and whether the reports of purchases of all
// warehouses take it.
struct Doc {
  DocumentFields fields;
  // Set by hand for purchases of 2024 of any warehouse and supplier. The expected lines and sums
  // are computed from the documents marked true, so a change of a document's date, type or status
  // must be carried over here.
  bool taken;
};

// Classes are given by number, from 1 to kSubcategoryCount, and the rest stay 0. A value is
// assigned, not added: {{3, 0.1}, {3, 0.2}} leaves 0.2 in class 3, the amount document 8 of the
// fixture is expected to show.
std::array<double, kSubcategoryCount> Amounts(std::initializer_list<std::pair<int, double>> classes) {
  std::array<double, kSubcategoryCount> a{};
  for (const auto& [k, v] : classes) a[static_cast<std::size_t>(k - 1)] = v;
  return a;
}

// Room for 60 documents.
InstallOptions Options() {
  // The tests on this fixture add up to 55 documents, so a test that adds more than 60 has to
  // raise the capacity first.
  InstallOptions o = testkit::SmallCompanyOptions();
  o.document_capacity = 60;
  return o;
}

// A company whose classes 4, 6, 8 and 10 have no name, with two suppliers in use and a freed one.
// The documents are not added by the constructor: a test calls AddDocs or adds its own, and the
// first one added is document 1.
class DocumentReportTest : public ::testing::Test {
 protected:
  DocumentReportTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), Options())) {
    // The number beside each name is the class's category, which the by-category tests repeat in
    // kCategoryOf. Classes 1 and 3 share category 1, so their amounts must come together in one
    // column.
    company_.SetSubcategory(1, {"ABARROTES FINOS", 1});
    company_.SetSubcategory(2, {"BEBIDAS", 2});
    company_.SetSubcategory(3, {"LIMPIEZA", 1});
    company_.SetSubcategory(5, {"FERRETERIA", 3});
    company_.SetSubcategory(7, {"PAPELERIA", 4});
    company_.SetSubcategory(9, {"VARIOS", 5});
    a_ = company_.AddSupplier("ABARROTES DEL CENTRO SA");
    b_ = company_.AddSupplier("DISTRIBUIDORA DEL NORTE DE MEXICO");
    freed_ = company_.AddSupplier("PROVEEDOR DADO DE BAJA");
    // Only the status is changed, after the supplier got its number. Documents can therefore still
    // name number 3, and the reports must show the message for a freed supplier instead of the
    // stored name.
    company_.UpdateSupplier(freed_, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
    company_.SetWarehouseName(2, "BODEGA NORTE");
  }

  // The documents of the fixture, in number order.
  std::vector<Doc> Docs() const {
    // A document's place in this list is its number, so the ones taken are 1, 2, 7, 8 and 9. Each
    // one left out fails a single test: status, cancelled type, entries type, or a date one day
    // before the year. Document 7 names a supplier number outside the file, and document 9 has no
    // amounts at all but is still listed.
    return {
        {{.invoice_number = "A-1", .date = "240105", .supplier = a_,
          .class_amounts = Amounts({{1, 100.5}, {2, 20}}), .vat = 19.28},
         true},
        {{.invoice_number = "B-7", .date = "240210", .supplier = b_,
          .class_amounts = Amounts({{2, 50}, {5, 7.25}, {7, 3}, {9, 1}}), .warehouse = '2'},
         true},
        {{.invoice_number = "W-1", .date = "240211", .supplier = a_, .class_amounts = Amounts({{1, 5}}),
          .status = 1},
         false},
        {{.invoice_number = "Z-1", .date = "240212", .supplier = a_, .class_amounts = Amounts({{1, 6}}),
          .type = kCancelledDocument},
         false},
        {{.invoice_number = "E-1", .date = "240213", .supplier = a_, .class_amounts = Amounts({{1, 7}}),
          .type = kEntriesDocument},
         false},
        {{.invoice_number = "O-1", .date = "231231", .supplier = a_, .class_amounts = Amounts({{1, 8}})}, false},
        {{.invoice_number = "X-9", .date = "240301", .supplier = 3000, .class_amounts = Amounts({{10, 99.99}}),
          .vat = 16},
         true},
        {{.invoice_number = "F-2", .date = "240302", .supplier = freed_,
          .class_amounts = Amounts({{3, 0.1}, {3, 0.2}}), .vat = 0.05},
         true},
        {{.invoice_number = "N-0", .date = "240303", .supplier = b_}, true},
    };
  }
  // Adds the ones left out too, since they use up numbers: the document after the four that are
  // refused must still print as 7. It is called once per test, on a company without documents, or
  // the numbers would no longer match the list.
  void AddDocs() {
    for (const Doc& d : Docs()) company_.AddDocument(d.fields);
  }

  // The installation is declared before the company because members are built in this order and
  // the company is made in the installation's directory.
  testkit::TempInstallation inst_;
  testkit::TestCompany company_;
  int a_ = 0, b_ = 0, freed_ = 0;
};

// The keys of a whole year of purchases of every warehouse, printed.
HeadlessSession& YearOfPurchases(HeadlessSession& s) {
  // The answers in prompt order: Enter for all warehouses, the two dates, Enter for purchases, and
  // "1" to print. The dates fill their fields and need no Enter. The by-category and by-selection
  // programs ask more questions between the type and the last "1", so their tests type their own
  // keys.
  return s.Press(kEnter).Type("240101").Type("241231").Press(kEnter).Type("1");
}

// The first six lines of the heading of the four reports.
struct HeadingShape {
  int rule;
  bool rule_blank;
  int page_column;
  std::string title;
  int title_column;
  int warehouse_column;
  bool mode_before_dates;
  int dates_column;
  std::string label;
  bool closing_blank;
};
// Builds the six lines shared by the reports from a shape; the callers add the three lines of the
// column box, which makes nine heading lines a page. The dates are fixed as the whole of 2024, so
// it fits only runs over that year.
std::vector<std::string> HeadingTop(const HeadingShape& h, int page, const std::string& warehouse = "  TODOS") {
  const std::string company = "EMPRESA DE PRUEBA";
  // Integer division rounds the left margin down. The company name has 17 characters: a rule of 79
  // gives (79 - 17) / 2 + 1 = 32, and a rule of 78 gives 30 + 1 = 31.
  const int centre = (h.rule - static_cast<int>(company.size())) / 2 + 1;
  std::string line6 =
      h.mode_before_dates
          ? Line(0, {{2, "SISTEMA DE COMPRAS"}, {kModeCode, ""}, {28, "Compras     "},
                     {h.warehouse_column, "ALM: " + Padded(warehouse, 22)}, {kModeCode, ""},
                     {h.dates_column, h.label + "01-Ene-24 al 31-Dic-24"}})
          : Line(0, {{2, "SISTEMA DE COMPRAS"}, {kModeCode, ""}, {28, "Compras     "},
                     {h.warehouse_column, "ALM: " + Padded(warehouse, 22)},
                     {h.dates_column, h.label + "01-Ene-24 al 31-Dic-24"}});
  if (h.closing_blank) line6 += " ";
  // The lines are put together in code page 437, where 0xCD is the double horizontal line, and
  // converted in one step at the end. A UTF-8 character put into the rule would not come through
  // that conversion as itself.
  return test::Utf8({
      " ",
      std::string(static_cast<std::size_t>(h.rule), static_cast<char>(0xCD)) + (h.rule_blank ? " " : ""),
      Line(0, {{2, "FECHA: 15-Mar-2024"}, {h.page_column, FormatMask("HOJA: ###", page)}}),
      Line(2, {{h.title_column, h.title}}),
      Line(1, {{centre, company}}),
      line6,
  });
}

// Pages of `lines_per_page` body lines each, the totals, the fill.
std::vector<std::string> Pages(const std::function<std::vector<std::string>(int)>& heading,
                               const std::vector<std::string>& body, const std::vector<std::string>& totals) {
  // Starting the counter at 51 says that the current page is full, so the first body line opens
  // page 1. With an empty body no heading is made at all and the totals stand alone.
  std::vector<std::string> out;
  int page = 0, counter = 51;
  for (const std::string& line : body) {
    // A page takes 51 body lines, and the break is made only when another line comes. With 51
    // lines there is one page; the 52nd writes the form feed, the second heading and then itself,
    // leaving the counter at 1.
    if (counter == 51) {
      // The form feed's own line ends on the new page, an empty line there.
      if (page > 0) out.insert(out.end(), {"\f", ""});
      ++page;
      for (const std::string& h : heading(page)) out.push_back(h);
      counter = 0;
    }
    out.push_back(line);
    ++counter;
  }
  // The totals never open a page: after exactly 51 body lines they follow on the same page and
  // take the counter past 51.
  for (const std::string& line : totals) {
    out.push_back(line);
    ++counter;
  }
  // Page 1 is filled to 57 and later pages to 56, because the empty line after the form feed
  // already takes one there. Both come to 66 lines: 9 + 57 on the first, 1 + 9 + 56 on the next.
  // Five documents and one total line leave the counter at 6, so 51 empty lines follow.
  for (int i = counter; i < (page == 1 ? 57 : 56); ++i) out.push_back("");
  return out;
}

// --- Purchases by subcategory -----------------------------------------------------------------

const HeadingShape kSubcategoryShape{79, false, 71, "COMPRAS POR SUBCATEGORIA", 10, 45, true, 80,
                                     "Por subcategoria del: ", false};

// The class names are part of the box, padded to the 9 characters of a column. They are therefore
// passed in, while the other lines depend only on the page number.
std::vector<std::string> SubcategoryHeading(const std::array<std::string, kSubcategoryCount>& names, int page) {
  std::vector<std::string> lines = HeadingTop(kSubcategoryShape, page);
  std::string heads = "│ REG│ FACT │ FECHA│";
  for (const std::string& name : names) heads += Padded(name, 9) + "│";
  heads += "   TOTAL   │PRV│";
  lines.push_back(Cp437ToUtf8(Line(1, {{2, "╒════╤══════╤══════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═══════════╤═══╕"}})));
  lines.push_back(heads);
  lines.push_back("└────┴──────┴──────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴───────────┴───┘");
  return lines;
}

const std::array<std::string, kSubcategoryCount> kSubcategoryHeads = {
    "ABARROTES", "BEBIDAS", "LIMPIEZA", "", "FERRETERI", "", "PAPELERIA", "", "VARIOS", ""};

// Computes a by-subcategory line from the document's fields alone. The line is padded up to each
// column before the amount is appended: class k starts after k * 10 + 10 characters. Document 1
// has 100.50 after 20 characters, 20.00 after 30, its subtotal 120.50 after 120 and its supplier
// after 131.
std::string SubcategoryLine(int number, const DocumentFields& d, const std::array<double, kSubcategoryCount>& a) {
  // The invoice is set to the right in six places, "A-1" as "   A-1". The minimum keeps the
  // unsigned subtraction from wrapping for a longer number, which Padded then cuts to six.
  std::string line = Line(1, {{2, FormatMask("#####", number)}, {8, Padded(std::string(6 - std::min<std::size_t>(6, d.invoice_number.size()), ' ') + d.invoice_number, 6)}, {15, d.date}});
  double subtotal = 0;
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    const double v = a[static_cast<std::size_t>(k - 1)];
    subtotal += v;
    // A class without an amount leaves its column blank instead of printing 0.00. The next amount
    // pads over the gap, so the columns stay aligned.
    if (v != 0) line = Padded(line, static_cast<std::size_t>(k * 10 + 10)) + FormatMask("######.##", v);
  }
  // The subtotal follows the same rule: document 9, without amounts, shows only its number,
  // invoice, date and supplier.
  if (subtotal != 0) line = Padded(line, 120) + FormatMask("########.##", subtotal);
  return Padded(line, 131) + FormatMask("####", d.supplier);
}

// The expected printout is computed again here from Docs() with plain loops and compared whole,
// with heading, blanks and fill, so that a shift of one column or one line makes the test fail.
TEST_F(DocumentReportTest, BySubcategoryPrintsEachTakenDocumentAndTheSums) {
  AddDocs();
  HeadlessSession s(inst_, Today());
  YearOfPurchases(s).WaitForRead();
  ASSERT_TRUE(s.Start(kLsc));
  EXPECT_TRUE(s.script_ended());  // back at the warehouse prompt
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  std::vector<std::string> body;
  std::array<double, kSubcategoryCount> sums{};
  double subtotal_sum = 0;
  int count = 0, number = 0;
  for (const Doc& d : Docs()) {
    ++number;
    if (!d.taken) continue;
    // A document may be stored without class amounts, as document 9 is; it then counts as ten
    // zeros.
    const auto a = d.fields.class_amounts.value_or(std::array<double, kSubcategoryCount>{});
    body.push_back(Cp437ToUtf8(SubcategoryLine(number, d.fields, a)));
    for (int k = 0; k < kSubcategoryCount; ++k) {
      sums[static_cast<std::size_t>(k)] += a[static_cast<std::size_t>(k)];
      subtotal_sum += a[static_cast<std::size_t>(k)];
    }
    ++count;
  }
  std::string totals = FormatMask("##### Facturas", count);
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    const double v = sums[static_cast<std::size_t>(k - 1)];
    if (v != 0) totals = Padded(totals, static_cast<std::size_t>(k * 10 + 10)) + FormatMask("######.##", v);
  }
  // The grand total is added without a test for zero, unlike the subtotal of a document line, and
  // one blank closes the line. For the fixture it is 281.94, the sum of 120.50, 61.25, 99.99, 0.20
  // and 0.
  totals = Padded(totals, 120) + FormatMask("########.##", subtotal_sum) + " ";
  EXPECT_EQ(Utf8Lines(s.PrintJobs()[0]),
            Pages([](int page) { return SubcategoryHeading(kSubcategoryHeads, page); }, body, {totals}));
  EXPECT_EQ(s.Text(7, 11, 1), " ");  // the fields emptied
  EXPECT_EQ(s.Text(9, 11, 6), "aammdd");
}

// --- Purchases by amount -----------------------------------------------------------------------

const HeadingShape kAmountShape{77, true, 69, "COMPRAS POR IMPORTE", 12, 46, false, 78, "Importe total del: ", true};

std::vector<std::string> AmountHeading(int page) {
  std::vector<std::string> lines = HeadingTop(kAmountShape, page);
  for (const char* box : {
           "╒════╤══════╤══════╤════╤══════════════════════════════╤═════════════╤═════════════╤═════════════╤═════════════════════════════════╕",
           "│REG.│ FACT.│ FECHA│ PRV│    NOMBRE DEL PROVEEDOR      │   SUBTOTAL  │     IVA     │    TOTAL    │  D E S C R I P C I O N          │",
           "└────┴──────┴──────┴────┴──────────────────────────────┴─────────────┴─────────────┴─────────────┴─────────────────────────────────┘"}) {
    lines.push_back(box);
  }
  return lines;
}

// Takes invoice numbers of at most six characters. The subtraction is unsigned, and here, unlike
// in SubcategoryLine, nothing bounds it.
std::string Invoice(const std::string& invoice) { return std::string(6 - invoice.size(), ' ') + invoice; }

// The by-amount report is checked the same way. What differs is the tax, the total that includes
// it, the supplier's name on the line and the list of class names at its end.
TEST_F(DocumentReportTest, ByAmountPrintsSubtotalTaxTotalAndTheFirstThreeClassNames) {
  AddDocs();
  HeadlessSession s(inst_, Today());
  YearOfPurchases(s).WaitForRead();
  ASSERT_TRUE(s.Start(kLam));
  EXPECT_TRUE(s.script_ended());
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  // The class names as stored, 10 characters each: a freed class's blanks too.
  const std::array<std::string, kSubcategoryCount> stored = {"ABARROTES ", "BEBIDAS   ", "LIMPIEZA  ", "          ",
                                                             "FERRETERIA", "          ", "PAPELERIA ", "          ",
                                                             "VARIOS    ", "          "};
  const std::string kAmount = "##,###,###.##";
  std::vector<std::string> body;
  double subtotal_sum = 0, tax_sum = 0;
  int count = 0, number = 0;
  for (const Doc& d : Docs()) {
    ++number;
    if (!d.taken) continue;
    const auto a = d.fields.class_amounts.value_or(std::array<double, kSubcategoryCount>{});
    double subtotal = 0;
    std::string description;
    int named = 0;
    // The subtotal takes all ten classes, the description only the first three with an amount.
    // Document 2 has classes 2, 5, 7 and 9: it reads "BEBIDAS   ,FERRETERIA,PAPELERIA ", without
    // VARIOS, while its subtotal of 61.25 includes the 1.00 of class 9. Document 7 has only the
    // nameless class 10 and gets ten blanks.
    for (int k = 0; k < kSubcategoryCount; ++k) {
      subtotal += a[static_cast<std::size_t>(k)];
      if (a[static_cast<std::size_t>(k)] != 0 && named < 3) {
        description += (named++ > 0 ? "," : "") + stored[static_cast<std::size_t>(k)];
      }
    }
    std::string name = d.fields.supplier == a_   ? "ABARROTES DEL CENTRO SA"
                       : d.fields.supplier == b_ ? "DISTRIBUIDORA DEL NORTE DE MEXI"
                       : d.fields.supplier == freed_ ? "El proveedor esta dado de baja"
                                                   : "Numero de proveedor invalido";
    // Stored names fill a field of 30 characters, so the literal of 31 for the second supplier
    // loses its last letter here. The messages keep their own length and are not padded.
    if (d.fields.supplier == a_ || d.fields.supplier == b_) name = Padded(name, 30);
    body.push_back(Line(1, {{2, FormatMask("#####", number)}, {8, Invoice(d.fields.invoice_number)}, {15, d.fields.date},
                            {22, FormatMask("####", d.fields.supplier)}, {27, name}, {58, FormatMask(kAmount, subtotal)},
                            {72, FormatMask(kAmount, d.fields.vat)}, {86, FormatMask(kAmount, subtotal + d.fields.vat)},
                            {100, description}}));
    ++count;
    subtotal_sum += subtotal;
    tax_sum += d.fields.vat;
  }
  const std::string totals = Line(1, {{2, FormatMask("TOTAL: ##### ", count) + "Facturas"},
                                      {58, FormatMask(kAmount, subtotal_sum)}, {72, FormatMask(kAmount, tax_sum)},
                                      {86, FormatMask(kAmount, subtotal_sum + tax_sum)}});
  EXPECT_EQ(Utf8Lines(s.PrintJobs()[0]), Pages(AmountHeading, body, {totals}));
}

// Documents that pass the dates and fail the type or the warehouse: the
// by-subcategory report prints its totals without a heading, the by-amount
// report nothing at all.
struct LeftOutCase {
  std::string name;
  DocumentFields doc;
  // The key for the type, or Enter for the default. The report's kind has to disagree with the
  // document's in the cases that test the type.
  std::string keys;  // after the warehouse
  std::string warehouse = "\r";
};

class LeftOutTest : public DocumentReportTest, public ::testing::WithParamInterface<LeftOutCase> {};

TEST_P(LeftOutTest, TheTotalsStandWithoutAHeadingOrNothingIsPrinted) {
  // The case's document is the only one in the company, so whatever is printed comes from a
  // document that passed the dates and was then left out.
  company_.AddDocument(GetParam().doc);
  for (const std::string_view path : {kLsc, kLam}) {
    HeadlessSession s(inst_, Today());
    s.Type(GetParam().warehouse).Type("240101").Type("241231").Type(GetParam().keys).Type("1").WaitForRead();
    ASSERT_TRUE(s.Start(path));
    EXPECT_TRUE(s.script_ended());
    if (path == kLam) {
      EXPECT_TRUE(s.PrintJobs().empty());
      continue;
    }
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    // On no page: the counter stood at 51, the fill goes to 56.
    std::vector<std::string> expected = {"    0 Facturas "};
    // The one total line took the counter from 51 to 52, so four empty lines follow it and the
    // whole job has five.
    for (int i = 52; i < 56; ++i) expected.push_back("");
    EXPECT_EQ(Utf8Lines(s.PrintJobs()[0]), expected);
  }
}

// Not zero, so that an amount wrongly gathered from a document left out would show up in the
// totals line, which is expected to have a count of 0 and blanks.
const std::array<double, kSubcategoryCount> kSomeAmount = Amounts({{1, 10}});

INSTANTIATE_TEST_SUITE_P(
    Documents, LeftOutTest,
    ::testing::Values(
        LeftOutCase{"Cancelled", {.invoice_number = "Z", .date = "240105", .class_amounts = kSomeAmount,
                                  .type = kCancelledDocument}, "\r"},
        LeftOutCase{"AnEntryInAReportOfPurchases", {.invoice_number = "E", .date = "240105",
                                                    .class_amounts = kSomeAmount, .type = kEntriesDocument}, "C"},
        LeftOutCase{"APurchaseInAReportOfReturns", {.invoice_number = "C", .date = "240105",
                                                    .class_amounts = kSomeAmount}, "G"},
        LeftOutCase{"AnotherWarehouse", {.invoice_number = "W", .date = "240105", .class_amounts = kSomeAmount,
                                         .warehouse = '3'}, "\r", "2"}),
    [](const ::testing::TestParamInfo<LeftOutCase>& i) { return i.param.name; });

// Neither document counts as having passed the dates: the first because of its status, although
// its date lies in the year, the second because of its date. That is the difference from
// LeftOutTest, where a cancelled document is enough for a totals line.
TEST_F(DocumentReportTest, NoDocumentPassingTheDatesPrintsNothingAndSaysItIsDone) {
  company_.AddDocument({.invoice_number = "W", .date = "240105", .class_amounts = kSomeAmount, .status = 1});
  company_.AddDocument({.invoice_number = "O", .date = "250105", .class_amounts = kSomeAmount});
  for (const std::string_view path : {kLsc, kLam}) {
    HeadlessSession s(inst_, Today());
    YearOfPurchases(s).WaitForRead();
    ASSERT_TRUE(s.Start(path));
    EXPECT_TRUE(s.script_ended());
    EXPECT_TRUE(s.PrintJobs().empty()) << path;
  }
}

// Fifty-two documents: the 52nd starts page 2 after a form feed.
TEST_F(DocumentReportTest, FiftyTwoDocumentsMakeTwoPages) {
  // Document n has the amount n in class 1, so each line differs from the others and a line that
  // is lost, doubled or out of order is seen at once.
  std::vector<std::string> body;
  for (int n = 1; n <= 52; ++n) {
    const DocumentFields d{.invoice_number = std::to_string(n), .date = "240105", .supplier = a_,
                         .class_amounts = Amounts({{1, n}})};
    company_.AddDocument(d);
    body.push_back(Cp437ToUtf8(SubcategoryLine(n, d, *d.class_amounts)));
  }
  HeadlessSession s(inst_, Today());
  YearOfPurchases(s).WaitForRead();
  ASSERT_TRUE(s.Start(kLsc));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  // The sum of 1 to 52, which is 1378. As only class 1 is used, its column and the grand total
  // show the same figure.
  const double sum = 52 * 53 / 2;
  const std::string totals = Padded(Padded(FormatMask("##### Facturas", 52), 20) + FormatMask("######.##", sum), 120) +
                             FormatMask("########.##", sum) + " ";
  std::vector<std::string> expected =
      Pages([](int page) { return SubcategoryHeading(kSubcategoryHeads, page); }, body, {totals});
  std::vector<std::string> printed;
  // The job is read page by page here, so the form feed is put back between the pages as a line of
  // its own, as Pages writes it.
  for (const PrintedPage& page : PrintedPages(s.PrintJobs()[0])) {
    if (!printed.empty()) printed.push_back("\f");
    for (const std::string& line : page.lines) printed.push_back(Cp437ToUtf8(line));
  }
  // The sizes must agree before the loop indexes both lists. Comparing line by line then names the
  // line that differs instead of printing two whole jobs.
  ASSERT_EQ(printed.size(), expected.size());
  for (std::size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i;
}

// "P" at the pause, then "C": the by-amount report ends the program at
// once, the by-subcategory report prints the totals of what it listed.
TEST_F(DocumentReportTest, ACancelEndsTheByAmountProgramAndClosesTheOthersWithTheirTotals) {
  AddDocs();
  {
    // The first two documents read an "x", which does nothing, and are listed. The check of
    // document 3 reads "P" and the pause then takes "C". The inner block ends this session before
    // the next one works on the same company.
    HeadlessSession s(inst_, Today());
    YearOfPurchases(s).Type("xxPC");  // the pause key is looked for once per document
    ASSERT_TRUE(s.Start(kLam));
    EXPECT_FALSE(s.script_ended());  // the program ended
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    const std::vector<std::string> lines = Utf8Lines(s.PrintJobs()[0]);
    // Nothing follows the second document: no totals line and no fill to the end of the page.
    ASSERT_EQ(lines.size(), 9u + 2u);  // the heading, documents 1 and 2
    EXPECT_EQ(lines[10].substr(0, 5), "    2");
  }
  HeadlessSession s(inst_, Today());
  YearOfPurchases(s).Type("xxPC").WaitForRead();
  ASSERT_TRUE(s.Start(kLsc));
  EXPECT_TRUE(s.script_ended());
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = Utf8Lines(s.PrintJobs()[0]);
  // After the cancel the page is closed as usual: nine heading lines, then two documents, the
  // totals and 54 empty lines. The totals stand at index 11, and 181.75 is 120.50 + 61.25, the two
  // documents listed.
  ASSERT_EQ(lines.size(), 9u + 57u);
  EXPECT_EQ(lines[11].substr(0, 14), "    2 Facturas");
  EXPECT_EQ(lines[11].substr(120), "     181.75 ");
}

// A cancel decides the totals by the documents read before it: those
// that passed the dates up to the one at whose pause it came.
struct CancelCase {
  std::string name;
  std::string pauses;  // the keys the documents' pause checks read
  bool printed;
  std::size_t totals_at;  // the line of the totals in the job
  std::string totals;     // how the totals line begins
};

class CancelPointTest : public DocumentReportTest, public ::testing::WithParamInterface<CancelCase> {};

// The company holds two documents before the dates, then an entry and a purchase inside them. The
// pause check also reads a key for the documents that are left out, so the number of "x" before
// "P" sets the document where the cancel comes.
TEST_P(CancelPointTest, TheTotalsCountWhatPassedTheDatesBeforeTheCancel) {
  company_.AddDocument({.invoice_number = "O-1", .date = "231231", .class_amounts = kSomeAmount});
  company_.AddDocument({.invoice_number = "O-2", .date = "231231", .class_amounts = kSomeAmount});
  company_.AddDocument({.invoice_number = "E-3", .date = "240105", .class_amounts = kSomeAmount,
                        .type = kEntriesDocument});
  company_.AddDocument({.invoice_number = "C-4", .date = "240106", .class_amounts = kSomeAmount});
  const CancelCase& c = GetParam();
  HeadlessSession s(inst_, Today());
  // With the keys "xxPC" the cancel comes at document 3, before it is counted as passing the
  // dates, and nothing is printed. One "x" more lets document 3 pass, and the cancel at document 4
  // leaves a totals line of 0 documents.
  YearOfPurchases(s).Type(c.pauses).WaitForRead();
  ASSERT_TRUE(s.Start(kLsc));
  EXPECT_TRUE(s.script_ended());
  if (!c.printed) {
    EXPECT_TRUE(s.PrintJobs().empty());
    return;
  }
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = Utf8Lines(s.PrintJobs()[0]);
  ASSERT_GT(lines.size(), c.totals_at);
  EXPECT_EQ(lines[c.totals_at].substr(0, c.totals.size()), c.totals);
}

INSTANTIATE_TEST_SUITE_P(
    Cancels, CancelPointTest,
    ::testing::Values(CancelCase{"AtTheFirstDocumentInTheDates", "xxPC", false, 0, ""},
                      CancelCase{"AfterADocumentInTheDates", "xxxPC", true, 0, "    0 Facturas "},
                      CancelCase{"None", "", true, 10, "    1 Facturas          10.00"}),
    [](const ::testing::TestParamInfo<CancelCase>& i) { return i.param.name; });

// Documents over three blocks of the scan's copy of the document file (a
// block holds 1,024): each block is tested where it is read, and the
// documents are handed on in number order whichever block they lie in.
struct BlocksCase {
  std::string name;
  std::string from, to;  // the dates typed
};

class DocumentsOverBlocksTest : public ::testing::TestWithParam<BlocksCase> {
 protected:
  // More than two blocks of 1,024, so the scan reads a third block, which is only partly filled
  // (2,049 to 2,600).
  static constexpr int kDocuments = 2600;

  DocumentsOverBlocksTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), ManyOptions())) {
    for (int n = 1; n <= kDocuments; ++n) {
      // 2023 in the first block, 2025 in the last one, 2024 between.
      const int day = n % 28 + 1;
      const std::string date = n <= 1100   ? "231215"
                               : n > 2500 ? "250110"
                                          : "2406" + std::string(1, static_cast<char>('0' + day / 10)) +
                                                static_cast<char>('0' + day % 10);
      // Multiples of 0.25 are exact in binary, so the sums do not depend on the order of the
      // additions. The class goes round with the number: document 2,600 puts 650 in class 1.
      DocumentFields d{.invoice_number = std::to_string(n), .date = date,
                       .class_amounts = Amounts({{n % 10 + 1, 0.25 * n}})};
      // Spreads the documents to leave out over all the blocks: one in seven by its status and one
      // in eleven by its type, with some, such as 77, having both.
      if (n % 7 == 0) d.status = 1;
      if (n % 11 == 0) d.type = kCancelledDocument;
      docs_.push_back(d);
      company_.AddDocument(d);
    }
  }
  // Static because the constructor calls it while it is still building the members.
  static InstallOptions ManyOptions() {
    InstallOptions o = testkit::SmallCompanyOptions();
    o.document_capacity = kDocuments + 10;
    return o;
  }

  testkit::TempInstallation inst_;
  testkit::TestCompany company_;
  std::vector<DocumentFields> docs_;
};

TEST_P(DocumentsOverBlocksTest, EachTakenDocumentIsListedOnceInOrderAndSummed) {
  const BlocksCase& c = GetParam();
  std::vector<int> expected_numbers;
  std::array<double, kSubcategoryCount> sums{};
  double subtotal = 0;
  for (int n = 1; n <= kDocuments; ++n) {
    const DocumentFields& d = docs_[static_cast<std::size_t>(n - 1)];
    // Dates are six digits in year, month, day order, so comparing them as text compares them in
    // time. Both ends are included, as in the report.
    if (d.status != kInUseMark || d.type != kPurchaseDocument || d.date < c.from || d.date > c.to) continue;
    expected_numbers.push_back(n);
    for (std::size_t k = 0; k < sums.size(); ++k) {
      sums[k] += (*d.class_amounts)[k];
      subtotal += (*d.class_amounts)[k];
    }
  }
  HeadlessSession s(inst_, Today());
  s.Press(kEnter).Type(c.from).Type(c.to).Press(kEnter).Type("1").WaitForRead();
  ASSERT_TRUE(s.Start(kLsc));
  EXPECT_TRUE(s.script_ended());
  if (expected_numbers.empty()) {
    EXPECT_TRUE(s.PrintJobs().empty());
    return;
  }
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  std::vector<int> numbers;
  std::string totals;
  for (const std::string& line : Utf8Lines(s.PrintJobs()[0])) {
    // Picks the lines that have a digit in the fifth place, where the last digit of a document
    // number or of the total count stands. Heading lines and empty lines have none there and are
    // passed over.
    if (line.size() < 14 || line[4] < '0' || line[4] > '9') continue;
    // In a document line a blank and the invoice number follow the number, so only the totals line
    // has this word right after it.
    if (line.substr(5, 9) == " Facturas") {
      totals = line;
    } else {
      numbers.push_back(std::stoi(line.substr(0, 5)));
    }
  }
  EXPECT_EQ(numbers, expected_numbers);
  std::string expected_totals = FormatMask("##### Facturas", static_cast<double>(expected_numbers.size()));
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    const double v = sums[static_cast<std::size_t>(k - 1)];
    if (v != 0) expected_totals = Padded(expected_totals, static_cast<std::size_t>(k * 10 + 10)) + FormatMask("######.##", v);
  }
  EXPECT_EQ(totals, Padded(expected_totals, 120) + FormatMask("########.##", subtotal) + " ");
}

// The four ranges take documents that begin past the first block, only in the last one, in all
// three, and in none. In the last case no document passes the dates, so there is no job at all.
INSTANTIATE_TEST_SUITE_P(
    Dates, DocumentsOverBlocksTest,
    ::testing::Values(BlocksCase{"TheMiddleBlocks", "240101", "241231"},
                      BlocksCase{"OnlyTheLastBlock", "250101", "251231"},
                      BlocksCase{"Every", "230101", "251231"},
                      BlocksCase{"None", "260101", "261231"}),
    [](const ::testing::TestParamInfo<BlocksCase>& i) { return i.param.name; });

// --- Purchases by category -------------------------------------------------------------------

constexpr std::string_view kLct = "\\ZORCOM2\\LCTCOM";

const HeadingShape kCategoryShape{78, true, 70, "COMPRAS POR CATEGORIA", 11, 45, false, 81, "Por categoria del: ", true};

class CategoryReportTest : public DocumentReportTest {
 protected:
  // Category names are stored on the company record, not with the classes. The headings show nine
  // characters of them, so "ALIMENTOS Y ABARROTES" appears as "ALIMENTOS".
  CategoryReportTest() {
    company_.UpdateCompany([](CompanyRecord& r) {
      const std::array<std::string_view, kCategoryCount> names = {"ALIMENTOS Y ABARROTES", "BEBIDAS", "FERRETERIA",
                                                                  "PAPELERIA", "OTROS"};
      for (std::size_t k = 0; k < names.size(); ++k) r.category_names[k].Set(names[k]);
    });
  }

  // The category of each class of the fixture (0: none: class 10 is freed).
  static constexpr std::array<int, kSubcategoryCount> kCategoryOf = {1, 2, 1, 0, 3, 0, 4, 0, 5, 0};

  // The spreadsheet file is named by its code and the characters that the company's data file
  // names carry, which are taken from the first of those names instead of being written out here.
  std::string CsvOf(HeadlessSession& s, std::string_view code) {
    return s.FileBytes(std::string(code) + DataFileName(company_.data_file_names()[0]).CompanyChars() + ".CSV");
  }
};

std::vector<std::string> CategoryHeading(int page) {
  std::vector<std::string> lines = HeadingTop(kCategoryShape, page);
  lines.push_back(Cp437ToUtf8(Line(1, {{2, "╒════╤══════╤══════╤═══╤════════════════════════╤═════════╤═════════╤═════════╤═════════╤═════════╤══════════╤═════════╤═══════════╤═╕"}})));
  lines.push_back("│ REG│ FACT │ FECHA│PRV│  NOMBRE DEL PROVEEDOR  │ALIMENTOS│BEBIDAS  │FERRETERI│PAPELERIA│OTROS    │ SUBTOTAL │   IVA   │    TOTAL  │A│");
  lines.push_back("└────┴──────┴──────┴───┴────────────────────────┴─────────┴─────────┴─────────┴─────────┴─────────┴──────────┴─────────┴───────────┴─┘");
  return lines;
}

// The amounts of a line or of a total line, each only when not 0.
std::string CategoryAmounts(std::string line, const std::array<double, kCategoryCount>& c, double subtotal,
                            bool subtotal_shown, double tax, double total, int shift) {
  // Appends a text at a print column by padding the line first. The shift is 1 for document lines
  // and the first total line and 0 for the two totals by tax: the first category, at column 50,
  // starts after 48 characters in the former and after 49 in the latter.
  auto at = [&](int column, const std::string& text) {
    line = Padded(line, static_cast<std::size_t>(column - 1 - shift)) + text;
  };
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (c[static_cast<std::size_t>(k - 1)] != 0) at(k * 10 + 40, FormatMask("#######.##", c[static_cast<std::size_t>(k - 1)]));
  }
  // The caller decides, because a total line shows its subtotal even when it is 0 and a document
  // line does not.
  if (subtotal_shown) at(101, FormatMask("#######.##", subtotal));
  if (tax != 0) at(112, FormatMask("######.##", tax));
  if (total != 0) at(122, FormatMask("########.##", total));
  return line;
}

struct CategoryBlock {
  int count = 0;
  double subtotal = 0, tax = 0;
  std::array<double, kCategoryCount> c{};
};

TEST_F(CategoryReportTest, PrintsTheCategoriesTaxAndTotalsAndWritesBothFiles) {
  AddDocs();
  HeadlessSession s(inst_, Today());
  // The four Enters take the defaults for the tax option, the type, the spreadsheet choice and the
  // supplier. With these the run both prints and writes the two files.
  s.Press(kEnter).Type("240101").Type("241231").Press(kEnter, 4).Type("1").WaitForRead();
  ASSERT_TRUE(s.Start(kLct));
  EXPECT_TRUE(s.script_ended());
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  std::vector<std::string> body;
  CategoryBlock all, with_tax, without_tax;
  std::array<std::array<double, 7>, 12> months{};
  int number = 0;
  for (const Doc& d : Docs()) {
    ++number;
    if (!d.taken) continue;
    const auto a = d.fields.class_amounts.value_or(std::array<double, kSubcategoryCount>{});
    std::array<double, kCategoryCount> c{};
    double subtotal = 0;
    for (int k = 0; k < kSubcategoryCount; ++k) {
      // Each class enters the subtotal, but only a class with a category enters a column. The
      // 99.99 of document 7 is in class 10, which has none, so the five category totals add up to
      // 181.95 beside a subtotal of 281.94.
      subtotal += a[static_cast<std::size_t>(k)];
      const int g = kCategoryOf[static_cast<std::size_t>(k)];
      if (g != 0) c[static_cast<std::size_t>(g - 1)] += a[static_cast<std::size_t>(k)];
    }
    // In print the column has 24 characters and cuts the messages like the names. The spreadsheet
    // file, further down, has the same messages whole.
    const std::string name = d.fields.supplier == a_   ? "ABARROTES DEL CENTRO SA "
                             : d.fields.supplier == b_ ? "DISTRIBUIDORA DEL NORTE "
                             : d.fields.supplier == freed_ ? "El proveedor esta dado d"
                                                         : "Numero de proveedor inva";
    std::string line = Line(1, {{2, FormatMask("#####", number)}, {8, Invoice(d.fields.invoice_number)},
                                {15, d.fields.date}, {21, FormatMask("####", d.fields.supplier)}, {26, name}});
    line = CategoryAmounts(line, c, subtotal, subtotal != 0, d.fields.vat, subtotal + d.fields.vat, 1);
    body.push_back(Padded(line, 132) + std::string(1, d.fields.warehouse));
    // Each document is added to the general block and to exactly one of the other two, chosen by
    // its tax being other than 0. So the counts 3 and 2 of the split add up to the 5 of the first
    // total.
    for (CategoryBlock* b : {&all, d.fields.vat != 0 ? &with_tax : &without_tax}) {
      ++b->count;
      b->subtotal += subtotal;
      b->tax += d.fields.vat;
      for (int g = 0; g < kCategoryCount; ++g) b->c[static_cast<std::size_t>(g)] += c[static_cast<std::size_t>(g)];
    }
    // The month is the third and fourth digit of the date: "240210" gives 02 and so the second
    // row. Places 0 to 4 of a row are the categories, 5 is the tax and 6 the number of documents.
    auto& month = months[static_cast<std::size_t>(std::stoi(d.fields.date.substr(2, 2)) - 1)];
    for (int g = 0; g < kCategoryCount; ++g) month[static_cast<std::size_t>(g)] += c[static_cast<std::size_t>(g)];
    month[5] += d.fields.vat;
    month[6] += 1;
  }
  // Four lines come after the documents: all, an empty one, those with tax and those without. The
  // general tax also serves for the second block, since the documents of the third have none.
  const std::vector<std::string> totals = {
      CategoryAmounts(FormatMask("TOTAL: ##### ", all.count) + "Facturas", all.c, all.subtotal, true, all.tax,
                      all.subtotal + all.tax, 1),
      "",
      CategoryAmounts(FormatMask("TOTAL: ##### ", with_tax.count) + "Facturas con IVA", with_tax.c,
                      with_tax.subtotal, true, all.tax, with_tax.subtotal + all.tax, 0),
      CategoryAmounts(FormatMask("TOTAL: ##### ", without_tax.count) + "Facturas sin IVA", without_tax.c,
                      without_tax.subtotal, true, 0, without_tax.subtotal, 0),
  };
  EXPECT_EQ(Utf8Lines(s.PrintJobs()[0]), Pages(CategoryHeading, body, totals));

  // The file differs from the paper in three ways that are easy to lose: amounts of zero are
  // written as 0 and not left blank, numbers have no leading zero (.2 for 0.20), and the supplier
  // messages are not cut.
  EXPECT_EQ(CsvOf(s, "CXC"),
            "\"COMPRAS POR CATEGORIA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
            "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
            "\"Del 01-Ene-24 al 31-Dic-24\",\" \",\" \",\"Compras     \",\" \",\"ALM\",\" \",\"TODOS               \","
            "\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
            "\"REG\",\"FACT\",\"FECHA\",\"PRV\",\"NOMBRE DEL PROVEEDOR\",\"ALIMENTOS\",\"BEBIDAS  \",\"FERRETERI\","
            "\"PAPELERIA\",\"OTROS    \",\"SUBTOTAL\",\"IVA\",\"TOTAL\",\"A\"\r\n"
            "1,\"   A-1\",\"240105\",1,\"ABARROTES DEL CENTRO SA \",100.5,20,0,0,0,120.5,19.28,139.78,\"1\"\r\n"
            "2,\"   B-7\",\"240210\",2,\"DISTRIBUIDORA DEL NORTE \",0,50,7.25,3,1,61.25,0,61.25,\"2\"\r\n"
            "7,\"   X-9\",\"240301\",3000,\"Numero de proveedor invalido\",0,0,0,0,0,99.99,16,115.99,\"1\"\r\n"
            "8,\"   F-2\",\"240302\",3,\"El proveedor esta dado de baja\",.2,0,0,0,0,.2,.05,.25,\"1\"\r\n"
            "9,\"   N-0\",\"240303\",2,\"DISTRIBUIDORA DEL NORTE \",0,0,0,0,0,0,0,0,\"1\"\r\n"
            "\"TOTAL:\",5,\"Facturas\",\" \",\" \",100.7,70,7.25,3,1,281.94,35.33,317.27,\" \"\r\n"
            "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
            "\"TOTAL:\",3,\"Facturas\",\"con IVA\",\" \",100.7,20,0,0,0,220.69,35.33,256.02,\" \"\r\n"
            "\"TOTAL:\",2,\"Facturas\",\"sin IVA\",\" \",0,50,7.25,3,1,61.25,\" \",61.25,\" \"\r\n");
  std::string year = "\" \",\"COMPRAS ANUAL\"\r\n"
                     "\"ALIMENTOS\",\"BEBIDAS  \",\"FERRETERI\",\"PAPELERIA\",\"OTROS    \",\"IVA\",\"FACT\"\r\n";
  const std::vector<std::vector<std::string>> rows = test::Rows(CsvOf(s, "CAN"));
  // Two heading rows and one for each month, written also for the months without documents.
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(CsvOf(s, "CAN").substr(0, year.size()), year);
  for (std::size_t m = 0; m < 12; ++m) {
    ASSERT_EQ(rows[m + 2].size(), 7u);
    // The figures are parsed back from text and the expected ones are sums of doubles, so they are
    // compared within a small tolerance.
    for (std::size_t r = 0; r < 7; ++r) EXPECT_NEAR(std::stod(rows[m + 2][r]), months[m][r], 1e-9) << m << " " << r;
  }
}

// The first session prints and writes, the second is told to write only. Both write files of the
// same names, so the bytes of the first are kept in strings before the second one starts.
TEST_F(CategoryReportTest, OnlyTheFileIsTheSameFileAndNothingIsPrinted) {
  AddDocs();
  std::string printed_csv, printed_year;
  {
    HeadlessSession s(inst_, Today());
    s.Press(kEnter).Type("240101").Type("241231").Press(kEnter, 4).Type("1").WaitForRead();
    ASSERT_TRUE(s.Start(kLct));
    printed_csv = CsvOf(s, "CXC");
    printed_year = CsvOf(s, "CAN");
  }
  HeadlessSession s(inst_, Today());
  // The "1" after two Enters answers the spreadsheet choice with the file alone; the Enter after
  // it leaves the supplier open.
  s.Press(kEnter).Type("240101").Type("241231").Press(kEnter, 2).Type("1").Press(kEnter).Type("1").WaitForRead();
  ASSERT_TRUE(s.Start(kLct));
  EXPECT_TRUE(s.script_ended());
  EXPECT_TRUE(s.PrintJobs().empty());
  EXPECT_EQ(CsvOf(s, "CXC"), printed_csv);
  EXPECT_EQ(CsvOf(s, "CAN"), printed_year);
}

// A month outside 01-12 counts in the report, in no month row.
TEST_F(CategoryReportTest, ADocumentOfMonthThirteenCountsInNoMonthRow) {
  company_.AddDocument({.invoice_number = "M-13", .date = "241301", .supplier = a_,
                        .class_amounts = Amounts({{1, 10}}), .vat = 1});
  HeadlessSession s(inst_, Today());
  // A prompt refuses a date of month 13, so the range cannot name the document's own date. The
  // widest range is typed instead, and "241301" falls between its ends.
  s.Press(kEnter).Type("000101").Type("991231").Press(kEnter, 2).Type("1").Press(kEnter).Type("1").WaitForRead();
  ASSERT_TRUE(s.Start(kLct));
  const std::vector<std::vector<std::string>> rows = test::Rows(CsvOf(s, "CXC"));
  // Four heading rows, the document, its total, and the empty row with the two totals by tax. The
  // document is therefore listed and counted although no month takes it.
  ASSERT_EQ(rows.size(), 4u + 1u + 1u + 3u);
  EXPECT_EQ(rows[5][0], "TOTAL:");
  EXPECT_EQ(rows[5][1], "1");
  const std::vector<std::vector<std::string>> year = test::Rows(CsvOf(s, "CAN"));
  ASSERT_EQ(year.size(), 14u);
  for (std::size_t m = 2; m < 14; ++m) EXPECT_EQ(year[m], std::vector<std::string>(7, "0")) << m;
}

TEST_F(CategoryReportTest, TaxOptionsAndOneSupplierChooseTheDocuments) {
  AddDocs();
  const struct {
    std::string keys;  // tax option, type, spreadsheet choice, supplier
    // Document numbers as the file writes them. Documents 1, 7 and 8 have tax, 2 and 9 have none;
    // supplier 1 has only document 1 among those taken, and supplier 2 has documents 2 and 9.
    std::vector<std::string> numbers;  // of the documents listed, in the file
  } cases[] = {
      {"2\r1\r", {"1", "7", "8"}},
      {"3\r1\r", {"2", "9"}},
      {"1\r12\r", {"2", "9"}},
      {"\r\r11\r", {"1"}},
  };
  for (const auto& c : cases) {
    HeadlessSession s(inst_, Today());
    s.Press(kEnter).Type("240101").Type("241231").Type(c.keys).Type("1").WaitForRead();
    ASSERT_TRUE(s.Start(kLct)) << c.keys;
    EXPECT_TRUE(s.PrintJobs().empty());
    const std::vector<std::vector<std::string>> rows = test::Rows(CsvOf(s, "CXC"));
    std::vector<std::string> numbers;
    // The listed documents start after the four heading rows and end at the first total row, whose
    // first field is "TOTAL:" instead of a number.
    for (std::size_t r = 4; r < rows.size() && rows[r][0] != "TOTAL:"; ++r) numbers.push_back(rows[r][0]);
    EXPECT_EQ(numbers, c.numbers) << c.keys;
    // The split by tax only with option 1.
    const bool split = c.keys[0] != '2' && c.keys[0] != '3';
    EXPECT_EQ(rows.size(), 4 + numbers.size() + (split ? 4 : 1)) << c.keys;
  }
}

// Each refused answer shows its message and asks again; the right one then
// is taken (the screen shows it).
TEST_F(CategoryReportTest, RefusedAnswersAreAskedAgain) {
  const struct {
    std::string what;
    std::string before;  // the keys of the prompts before
    // The last key only clears the message. Single-key answers such as "4" are judged at once,
    // while a supplier number also needs its Enter.
    std::string refused;  // the refused entry and the key after the message
    std::string taken;
    int row, col, len;
    std::string shown;
  } cases[] = {
      {"a warehouse without a title", "", "5 ", "2", 7, 11, 21, "2 BODEGA NORTE"},
      {"a bad date", "\r", "241301\r", "240101", 9, 11, 16, "240101 01-Ene-24"},
      {"option 4", "\r240101241231", "4 ", "2", 11, 16, 15, "2 Solo con iva"},
      {"type c", "\r240101241231\r", "c ", "G", 13, 16, 14, "G Devoluciones"},
      {"supplier 0", "\r240101241231\r\r\r", "0\r ", "1\r", 17, 16, 25, "   1 ABARROTES DEL CENTRO"},
      {"a supplier beyond the capacity", "\r240101241231\r\r\r", "21\r ", "2\r", 17, 16, 25,
       "   2 DISTRIBUIDORA DEL N"},
      {"a freed supplier", "\r240101241231\r\r\r", "3\r ", "1\r", 17, 16, 25, "   1 ABARROTES DEL CENTRO"},
  };
  for (const auto& c : cases) {
    HeadlessSession s(inst_, Today());
    // The keys end right after the accepted answer, so the program stops at the next prompt and
    // the field just filled can be read from the screen.
    s.Type(c.before).Type(c.refused).Type(c.taken);
    ASSERT_TRUE(s.Start(kLct)) << c.what;
    // Exactly one beep also shows that the answers before the prompt under test, and the right one
    // after it, were accepted.
    EXPECT_EQ(s.screen().beep_count(), 1) << c.what;
    EXPECT_EQ(Padded(s.Text(c.row, c.col, c.len), c.shown.size()).substr(0, c.shown.size()), c.shown) << c.what;
  }
}

// --- Purchases by selection -----------------------------------------------------------------

constexpr std::string_view kLsl = "\\ZORCOM2\\LSLCOM";

class SelectionReportTest : public DocumentReportTest {
 protected:
  // Selections 1, 3 and 12 have names and the others are headed by a number. The items cover one
  // rule each: two selections in the same group (rice), one in each group (salt), and no selection
  // but a special-tax class (tequila).
  SelectionReportTest() {
    company_.SetSelectionName(1, "GRANOS Y SEMILLAS");
    company_.SetSelectionName(3, "BASICOS");
    company_.SetSelectionName(12, "IMPORTADOS");
    company_.PutItem({.code = "1010002", .name = "ARROZ", .selections = {3, 5}});
    company_.PutItem({.code = "1010003", .name = "FRIJOL", .selections = {4}});
    company_.PutItem({.code = "1010004", .name = "ACEITE", .selections = {14}});
    company_.PutItem({.code = "1020002", .name = "TEQUILA", .special_tax_class = '1'});
    company_.PutItem({.code = "1020003", .name = "SAL", .selections = {1, 12}});
  }

  // Document 1: rice three times at a third (the column rounded after each
  // addition), beans, a concept line; document 2: oil, tequila and salt;
  // document 3 of a supplier, with tax, for option 2.
  void AddSelectionDocs() {
    // The lines come to 0.999 + 20 + 50 while the class amount is 71. The TOTAL column must show
    // the 71, so the test can tell it from a sum of the lines or of the columns.
    company_.AddDocument({.invoice_number = "S-1", .date = "240105", .supplier = a_,
                          .lines = {{"1010002", 1, 0.333}, {"1010002", 1, 0.333}, {"1010002", 1, 0.333},
                                    {"1010003", 2, 10}, {"", 1, 50}},
                          .class_amounts = Amounts({{1, 71}})});
    // The lines are worth 4.50, 99 and 1.00, together the 104.50 of the class amount. In group 1
    // only the salt has a column, so the line shows 1.00 beside a total of 104.50.
    company_.AddDocument({.invoice_number = "S-2", .date = "240106", .supplier = b_,
                          .lines = {{"1010004", 3, 1.5}, {"1020002", 1, 99}, {"1020003", 4, 0.25}},
                          .class_amounts = Amounts({{2, 104.5}}), .vat = 16.72});
  }

  std::string CsvOf(HeadlessSession& s) {
    return s.FileBytes("CXS" + DataFileName(company_.data_file_names()[0]).CompanyChars() + ".CSV");
  }
};

struct SelectionCase {
  std::string name;
  std::string group;  // the key typed at the group prompt
  std::array<std::string, 10> heads;
  // Per document, the ten columns as the test computes them.
  std::vector<std::array<double, 10>> columns;
};

// A column with the rounding to cents after each addition.
double AddRounded(double column, double value) { return RoundedToCents(column + value); }

// The index is the selection number less one: 2 is selection 3. The concept line of document 1 and
// the oil and tequila of document 2 add nothing in this group.
std::vector<std::array<double, 10>> GroupOneColumns() {
  std::array<double, 10> first{};
  for (int i = 0; i < 3; ++i) first[2] = AddRounded(first[2], 0.333);  // rice: selection 3, not 5
  first[3] = AddRounded(first[3], 20);                                   // beans: selection 4
  std::array<double, 10> second{};
  second[0] = AddRounded(second[0], 1);  // salt: selection 1 (also in 12)
  return {first, second};
}

// The index is the selection number less eleven: 3 is selection 14, 8 is selection 19. Document 1
// has all its columns empty and must still be listed with its subtotal.
std::vector<std::array<double, 10>> GroupTwoColumns() {
  std::array<double, 10> first{};  // rice and beans have no selection above 10
  std::array<double, 10> second{};
  second[3] = AddRounded(second[3], 4.5);  // oil: selection 14
  second[8] = AddRounded(second[8], 99);   // tequila: its special-tax class "1" reads as selection 19
  second[1] = AddRounded(second[1], 1);    // salt: selection 12
  return {first, second};
}

class SelectionColumnsTest : public SelectionReportTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionColumnsTest, EachLineGoesToTheFirstSelectionOfTheGroup) {
  AddSelectionDocs();
  const SelectionCase& c = GetParam();
  std::string printed_csv;
  std::vector<std::string> lines;
  {
    HeadlessSession s(inst_, Today());
    // The third Enter answers the spreadsheet choice, which the second run below answers with "1";
    // the group is the last question before the final "1".
    s.Press(kEnter).Type("240101").Type("241231").Press(kEnter, 3).Type(c.group).Type("1").WaitForRead();
    ASSERT_TRUE(s.Start(kLsl));
    EXPECT_TRUE(s.script_ended());
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    lines = Utf8Lines(s.PrintJobs()[0]);
    printed_csv = CsvOf(s);
  }
  const std::array<int, 2> suppliers = {a_, b_};
  const std::array<std::string, 2> invoices = {"   S-1", "   S-2"};
  const std::array<std::string, 2> dates = {"240105", "240106"};
  const std::array<double, 2> subtotals = {71, 104.5};
  std::array<double, 10> sums{};
  ASSERT_GE(lines.size(), 9u + 3u);
  std::string heads = "│ REG│PRV│ FACT │ FECHA│";
  // A selection without a name is headed by its column number, from 1 to 10 in either group: the
  // first column of group 2 reads "1" and not "11".
  for (const std::string& head : c.heads) heads += Padded(head, 9) + "│";
  EXPECT_EQ(lines[7], heads + "   TOTAL   │");
  std::vector<std::vector<std::string>> rows = test::Rows(printed_csv);
  ASSERT_EQ(rows.size(), 4u + 2u + 1u);
  for (std::size_t d = 0; d < 2; ++d) {
    std::string line = Line(1, {{2, FormatMask("#####", static_cast<double>(d + 1))},
                                {7, FormatMask("####", suppliers[d])}, {12, invoices[d]}, {19, dates[d]}});
    for (int k = 1; k <= 10; ++k) {
      const double v = c.columns[d][static_cast<std::size_t>(k - 1)];
      sums[static_cast<std::size_t>(k - 1)] += v;
      // Column k starts after k * 10 + 14 characters, four further right than in the
      // by-subcategory report, because here the supplier stands before the invoice.
      if (v != 0) line = Padded(line, static_cast<std::size_t>(k * 10 + 14)) + FormatMask("######.##", v);
    }
    EXPECT_EQ(lines[9 + d], Padded(line, 124) + FormatMask("########.##", subtotals[d])) << d;
    EXPECT_EQ(rows[4 + d].size(), 15u);
    // Fields 4 to 13 of a row are the ten columns, after the number, supplier, invoice and date.
    // Field 14 is the document's subtotal, compared as text to fix how it is written.
    for (std::size_t f = 4; f < 14; ++f) EXPECT_NEAR(std::stod(rows[4 + d][f]), c.columns[d][f - 4], 1e-9) << d;
    EXPECT_EQ(rows[4 + d][14], d == 0 ? "71" : "104.5");
  }
  std::string totals = FormatMask("TOTAL: ##### ", 2) + "Facturas";
  for (int k = 1; k <= 10; ++k) {
    const double v = sums[static_cast<std::size_t>(k - 1)];
    if (v != 0) totals = Padded(totals, static_cast<std::size_t>(k * 10 + 14)) + FormatMask("######.##", v);
  }
  // 175.50 is 71 + 104.50, the subtotals of the documents. The columns add up to less: 21.99 in
  // group 1 and 104.50 in group 2.
  EXPECT_EQ(lines[11], Padded(totals, 124) + FormatMask("########.##", 175.5));

  // Only the file: the same file, nothing printed.
  HeadlessSession s(inst_, Today());
  s.Press(kEnter).Type("240101").Type("241231").Press(kEnter, 2).Type("1").Type(c.group).Type("1").WaitForRead();
  ASSERT_TRUE(s.Start(kLsl));
  EXPECT_TRUE(s.PrintJobs().empty());
  EXPECT_EQ(CsvOf(s), printed_csv);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SelectionColumnsTest,
    ::testing::Values(SelectionCase{"Group1", "\r", {"GRANOS Y ", "2", "BASICOS", "4", "5", "6", "7", "8", "9", "10"},
                                    GroupOneColumns()},
                      SelectionCase{"Group2", "2", {"1", "IMPORTADO", "3", "4", "5", "6", "7", "8", "9", "10"},
                                    GroupTwoColumns()}),
    [](const ::testing::TestParamInfo<SelectionCase>& i) { return i.param.name; });

// A report whose listed documents' lines are made in `kParts` parts,
// `kBatch` documents at a time (0: the report's own batch).
template <class Report, int kParts, std::size_t kBatch = 0>
class ReportInParts : public Report {
 public:
  // The parts and the batch are set while the program is built, before it makes any line. The
  // "this->" is needed because the base class is a template parameter, whose members are not
  // looked up otherwise.
  explicit ReportInParts(Workstation& ws) : Report(ws) {
    this->set_line_parts(kParts);
    this->set_line_batch(kBatch);
  }
};

// The end of each name gives the parts and, after "b", the batch: "3b51" is three parts with
// batches of 51 documents, a full page. The test below builds its paths from the same endings, so
// a variant added here must also be added to its list.
template <class Report>
void RegisterInParts(ProgramRegistry& registry, const std::string& name) {
  registry.Register("\\PRUEBA\\" + name + "1", FactoryOf<ReportInParts<Report, 1>>());
  registry.Register("\\PRUEBA\\" + name + "4", FactoryOf<ReportInParts<Report, 4>>());
  registry.Register("\\PRUEBA\\" + name + "9", FactoryOf<ReportInParts<Report, 9>>());
  // Batches that end inside a page, at its last line, one document each.
  registry.Register("\\PRUEBA\\" + name + "1b7", FactoryOf<ReportInParts<Report, 1, 7>>());
  registry.Register("\\PRUEBA\\" + name + "3b51", FactoryOf<ReportInParts<Report, 3, 51>>());
  registry.Register("\\PRUEBA\\" + name + "2b1", FactoryOf<ReportInParts<Report, 2, 1>>());
}

// Fifty-five documents of every kind over two pages, their lines made at
// one part and at several, in one batch and in several made ahead: the
// same print job and the same files, also after a cancel half way.
TEST_F(SelectionReportTest, LinesMadeInPartsAreTheLinesMadeInOne) {
  const std::array<std::string, 5> codes = {"1010002", "1010003", "1010004", "1020002", "1020003"};
  const std::array<int, 4> suppliers = {a_, b_, freed_, 3000};
  // The remainders mix the cases: supplier n % 4 also gives the freed one and the number outside
  // the file, every third document has no tax and every seventh is of warehouse 2. The two classes
  // n % 10 + 1 and (n + 3) % 10 + 1 always differ, so neither amount overwrites the other.
  for (int n = 1; n <= 55; ++n) {
    DocumentFields d{.invoice_number = "P-" + std::to_string(n), .date = n % 2 == 0 ? "240105" : "240612",
                   .supplier = suppliers[static_cast<std::size_t>(n % 4)],
                   .lines = {{codes[static_cast<std::size_t>(n % 5)], static_cast<double>(n % 3 + 1), 1.25 * n},
                             {codes[static_cast<std::size_t>((n + 2) % 5)], 1, 0.333}},
                   .class_amounts = Amounts({{n % 10 + 1, 10.5 * n}, {(n + 3) % 10 + 1, n % 2 == 0 ? 0.0 : 3.0}}),
                   .vat = n % 3 == 0 ? 0.0 : 1.6 * n, .warehouse = n % 7 == 0 ? '2' : '1'};
    // With document 20 left out 54 are listed, 51 on the first page and 3 on the second. It also
    // leaves a gap in the numbers that the parts must not fill or shift.
    if (n == 20) d.type = kCancelledDocument;
    company_.AddDocument(d);
  }
  // The variants are added to the normal programs in one registry, which lives outside the loop
  // because each session is given its address.
  ProgramRegistry registry = AllPrograms();
  RegisterInParts<PurchasesByCategory>(registry, "LCT");
  RegisterInParts<PurchasesBySelection>(registry, "LSL");
  RegisterInParts<PurchasesByAmount>(registry, "LAM");
  RegisterInParts<PurchasesBySubcategory>(registry, "LSC");
  const std::string chars = DataFileName(company_.data_file_names()[0]).CompanyChars();
  struct Run {
    std::string report;
    std::string keys;  // after the dates
    std::vector<std::string> files;
  };
  const std::vector<Run> runs = {
      {"LCT", "\r\r\r\r1", {"CXC", "CAN"}},
      {"LCT", "\r\r1\r1", {"CXC", "CAN"}},  // only the file
      {"LSL", "\r\r\r\r1", {"CXS"}},
      {"LSL", "\r\r\r21", {"CXS"}},
      {"LAM", "\r1", {}},
      {"LSC", "\r1", {}},
      {"LSC", "\r1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxPC", {}},  // a cancel at document 40
      {"LAM", "\r1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxPC", {}},
  };
  for (const Run& run : runs) {
    std::vector<std::string> of_one_part;
    // "1" must stay first: its output is what the others are compared with.
    for (const char* parts : {"1", "4", "9", "1b7", "3b51", "2b1"}) {
      HeadlessSession s(inst_, Today(), &registry);
      s.Press(kEnter).Type("240101").Type("241231").Type(run.keys).WaitForRead();
      ASSERT_TRUE(s.Start("\\PRUEBA\\" + run.report + parts));
      // The print jobs come first and then the bytes of each file, so a single comparison covers
      // everything the run has put out.
      std::vector<std::string> out = s.PrintJobs();
      for (const std::string& code : run.files) out.push_back(s.FileBytes(code + chars + ".CSV"));
      if (of_one_part.empty()) {
        of_one_part = out;
        continue;
      }
      EXPECT_EQ(out, of_one_part) << run.report << " " << run.keys << " in " << parts << " parts";
    }
    // Keeps the comparisons from passing on nothing: a run must give its files and, unless only
    // the file was asked for, one print job.
    ASSERT_FALSE(of_one_part.empty());
    const bool only_file = run.keys == "\r\r1\r1";
    EXPECT_EQ(of_one_part.size(), run.files.size() + (only_file ? 0u : 1u)) << run.report << " " << run.keys;
    // The runs with long key strings are the cancelled ones. They stop before the 52nd line and
    // have no second page.
    if (!only_file && run.keys.size() < 10) {
      EXPECT_EQ(PrintedPages(of_one_part[0]).size(), 2u) << run.report << " " << run.keys;
    }
  }
}

// Two reports in one run of the program: the second is the report a run of
// its own prints (the flags and names kept from the first are the same).
TEST_F(SelectionReportTest, ASecondReportOfTheRunPrintsWhatARunOfItsOwnPrints) {
  AddSelectionDocs();
  // The two strings differ only in the answer for the group, Enter or "2", so the second report
  // reads the same documents and items but needs other flags and other headings.
  const std::string group_one = "\r240101241231\r\r\r\r1";
  const std::string group_two = "\r240101241231\r\r\r21";
  std::vector<std::string> alone;
  for (const std::string& keys : {group_one, group_two}) {
    HeadlessSession s(inst_, Today());
    s.Type(keys).WaitForRead();
    ASSERT_TRUE(s.Start(kLsl));
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    alone.push_back(s.PrintJobs()[0]);
  }
  HeadlessSession s(inst_, Today());
  // The wait between the two sets of keys holds the second back until the program asks for input
  // again. Typed straight on, they could be taken by the pause checks of the first report.
  s.Type(group_one).WaitForRead().Type(group_two).WaitForRead();
  ASSERT_TRUE(s.Start(kLsl));
  EXPECT_TRUE(s.script_ended());
  EXPECT_EQ(s.PrintJobs(), alone);
  // The same check for the by-subcategory report, which keeps its class heads from the first
  // report of the run: the two jobs must be equal to the last character.
  HeadlessSession twice(inst_, Today());
  YearOfPurchases(twice).WaitForRead();
  YearOfPurchases(twice).WaitForRead();
  ASSERT_TRUE(twice.Start(kLsc));
  ASSERT_EQ(twice.PrintJobs().size(), 2u);
  EXPECT_EQ(twice.PrintJobs()[0], twice.PrintJobs()[1]);
}

TEST_F(SelectionReportTest, GroupThreeIsRefused) {
  HeadlessSession s(inst_, Today());
  // "3" is refused, the blank clears the message, and "2" is then accepted, so there is one beep
  // and the line shows the range of the second group.
  s.Press(kEnter).Type("240101").Type("241231").Press(kEnter, 3).Type("3").Type(" ").Type("2");
  ASSERT_TRUE(s.Start(kLsl));
  EXPECT_EQ(s.screen().beep_count(), 1);
  EXPECT_EQ(s.Text(17, 1, 25), " Selección     2   11-20 ");
}

}  // namespace
}  // namespace compras
