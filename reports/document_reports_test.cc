// The reports that scan the purchase documents, on a small company: the
// whole printout of each against a plain computation over the documents,
// the documents they leave out, the totals without a heading, two pages,
// a cancel, and the refused answers of their prompts.
#include "reports/document_reports.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/print_lines.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "reports/report_output_test.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using test::Line;
using testkit::HeadlessSession;

constexpr std::string_view kLsc = "\\ZORCOM2\\LSCCOM";
constexpr std::string_view kLam = "\\ZORCOM2\\LAMCOM";
constexpr int kModeCode = test::kModeCode;

Settings Today() {
  Settings s;
  s.Set("COMPRAS_FECHA", "240315");
  return s;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::vector<std::string> Utf8Lines(const std::string& job) {
  std::vector<std::string> lines;
  for (const std::string& line : PrintedLines(job)) lines.push_back(Cp437ToUtf8(line));
  return lines;
}

// One document of the fixture and whether the reports of purchases of all
// warehouses take it.
struct Doc {
  DocumentSpec spec;
  bool taken;
};

std::array<double, kSubcategoryCount> Amounts(std::initializer_list<std::pair<int, double>> classes) {
  std::array<double, kSubcategoryCount> a{};
  for (const auto& [k, v] : classes) a[static_cast<std::size_t>(k - 1)] = v;
  return a;
}

class DocumentReportTest : public ::testing::Test {
 protected:
  DocumentReportTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.SetSubcategory(1, {"ABARROTES FINOS", 1});
    company_.SetSubcategory(2, {"BEBIDAS", 2});
    company_.SetSubcategory(3, {"LIMPIEZA", 1});
    company_.SetSubcategory(5, {"FERRETERIA", 3});
    company_.SetSubcategory(7, {"PAPELERIA", 4});
    company_.SetSubcategory(9, {"VARIOS", 5});
    a_ = company_.AddSupplier("ABARROTES DEL CENTRO SA");
    b_ = company_.AddSupplier("DISTRIBUIDORA DEL NORTE DE MEXICO");
    freed_ = company_.AddSupplier("PROVEEDOR DADO DE BAJA");
    company_.UpdateSupplier(freed_, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
    company_.SetWarehouseName(2, "BODEGA NORTE");
  }

  // The documents of the fixture, in number order.
  std::vector<Doc> Docs() const {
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
  void AddDocs() {
    for (const Doc& d : Docs()) company_.AddDocument(d.spec);
  }

  testkit::TempInstallation inst_;
  testkit::TestCompany company_;
  int a_ = 0, b_ = 0, freed_ = 0;
};

// The keys of a whole year of purchases of every warehouse, printed.
HeadlessSession& YearOfPurchases(HeadlessSession& s) {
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
std::vector<std::string> HeadingTop(const HeadingShape& h, int page, const std::string& warehouse = "  TODOS") {
  const std::string company = "EMPRESA DE PRUEBA";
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
  std::vector<std::string> out;
  int page = 0, counter = 51;
  for (const std::string& line : body) {
    if (counter == 51) {
      if (page > 0) out.push_back("\f");
      ++page;
      for (const std::string& h : heading(page)) out.push_back(h);
      counter = 0;
    }
    out.push_back(line);
    ++counter;
  }
  for (const std::string& line : totals) {
    out.push_back(line);
    ++counter;
  }
  for (int i = counter; i < (page == 1 ? 57 : 56); ++i) out.push_back("");
  return out;
}

// --- Purchases by subcategory -----------------------------------------------------------------

const HeadingShape kSubcategoryShape{79, false, 71, "COMPRAS POR SUBCATEGORIA", 10, 45, true, 80,
                                     "Por subcategoria del: ", false};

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

std::string SubcategoryLine(int number, const DocumentSpec& d, const std::array<double, kSubcategoryCount>& a) {
  std::string line = Line(1, {{2, FormatMask("#####", number)}, {8, Padded(std::string(6 - std::min<std::size_t>(6, d.invoice_number.size()), ' ') + d.invoice_number, 6)}, {15, d.date}});
  double subtotal = 0;
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    const double v = a[static_cast<std::size_t>(k - 1)];
    subtotal += v;
    if (v != 0) line = Padded(line, static_cast<std::size_t>(k * 10 + 10)) + FormatMask("######.##", v);
  }
  if (subtotal != 0) line = Padded(line, 120) + FormatMask("########.##", subtotal);
  return Padded(line, 131) + FormatMask("####", d.supplier);
}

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
    const auto a = d.spec.class_amounts.value_or(std::array<double, kSubcategoryCount>{});
    body.push_back(Cp437ToUtf8(SubcategoryLine(number, d.spec, a)));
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
  totals = Padded(totals, 120) + FormatMask("########.##", subtotal_sum) + " ";
  EXPECT_EQ(Utf8Lines(s.PrintJobs()[0]),
            Pages([](int page) { return SubcategoryHeading(kSubcategoryHeads, page); }, body, {totals}));
  EXPECT_EQ(s.Text(7, 11, 1), " ");  // the fields emptied
  EXPECT_EQ(s.Text(9, 11, 6), "aammdd");
}

}  // namespace
}  // namespace compras
