// The supplier catalogue on the screen, on the small company of the document
// tests with purchases in the suppliers' months: the question, the list
// largest total first, its totals box after the first page and again after a
// repaint over it, and the bytes of the work file.
#include "queries/supplier_catalogue_query.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/work_file.h"
#include "common/file_names.h"
#include "common/masks.h"
#include "common/money.h"
#include "platform/keys.h"
#include "queries/document_fixture_test.h"
#include "queries/query_screen_test.h"

namespace compras {
namespace {

using test::ExpectScreen;
using test::Overlay;
using test::RowOf;
using test::WholeScreen;

const std::string kTitle = "Catálogo proveedores";

// The fixture's suppliers with purchases in their months.
struct CatalogueFixture : test::DocumentFixture {
  CatalogueFixture() {
    company.UpdateSupplier(supplier_a, [](SupplierRecord& r) {
      r.Month(1).set(1000);
      r.Month(3).set(234.5);
      r.last_purchase_date.Set("240312");
    });
    // Purchases and returns that cancel out, with the residue of the sums.
    company.UpdateSupplier(supplier_b, [](SupplierRecord& r) {
      r.Month(1).set(0.1);
      r.Month(2).set(0.2);
      r.Month(3).set(-0.3);
      r.last_purchase_date.Set("240229");
    });
    company.UpdateSupplier(kHighSupplier, [](SupplierRecord& r) {
      r.Month(2).set(50.25);
      r.last_purchase_date.Set("241399");  // not a date
    });
  }
};

class SupplierCatalogueQueryTest : public ::testing::Test {
 protected:
  void Start() { ASSERT_TRUE(s_.Start(kSupplierCatalogueQueryPath)); }

  CatalogueFixture f_;
  testkit::HeadlessSession s_{f_.inst, test::DocumentTestSettings()};
};

// The question's screen, rows 5 to 23.
std::vector<std::string> Question() {
  std::vector<std::string> rows(19);
  rows[2] = " Diferente a cero";
  rows[18] = "  Consulta únicamente proveedores con saldo ?.  SI o NO.  Enter=SI.";
  return rows;
}

TEST_F(SupplierCatalogueQueryTest, TheQuestionAndItsField) {
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, Question()));
  EXPECT_EQ(s_.AttrAt(7, 2), kShadow);
  EXPECT_EQ(s_.AttrAt(7, 20), kInput);
  EXPECT_EQ(s_.AttrAt(7, 21), kInput);
}

// The list rows of the four suppliers in use, largest first.
const std::vector<std::string> kEveryRow = {
    "     1│FERRETERA DEL BAJIO SA DE CV  │12-Mar-24│      1,234.50│",
    "   256│IMPORTADORA DEL PACIFICO      │         │         50.25│",
    "     2│ACEROS Y TORNILLOS DEL NORTE  │29-Feb-24│          0.00│",
    "     3│PINTURAS Y RECUBRIMIENTOS MX  │         │          0.00│",
};

// The list screen: the heads, `rows` from row 7, the box with `count` and
// `total` at rows 15 to 20.
std::vector<std::string> ListScreen(const std::vector<std::string>& rows, int count, double total) {
  std::vector<std::string> all = {"      ┬                              ┬         ┬              ┬",
                                  "  No. │    Nombre del proveedor      │Ult-fecha│ Total compras│"};
  all.insert(all.end(), rows.begin(), rows.end());
  all.resize(19);
  const std::vector<std::string> box = {"┌──────────────┐", "│   Proveedores│",
                                        "│     " + FormatMask("######", count) + "   │", "│ Total compras│",
                                        "│" + FormatMask("###,###,###.##", total) + "│", "└──────────────┘"};
  for (std::size_t i = 0; i < box.size(); ++i) all[10 + i] = Overlay(all[10 + i], 64, box[i]);
  all[18] = " <↑ ↓ PgDn PgUp Enter> desplazarse   <END o C> cancelar o terminar   F10=total";
  return WholeScreen(kTitle, all);
}

// The plain computation: the year totals of the suppliers listed.
double TotalOf(CatalogueFixture& f, const std::vector<int>& suppliers) {
  double total = 0;
  for (int n : suppliers) {
    const SupplierRecord r = f.company.Supplier(n);
    for (int m = 1; m <= 12; ++m) total += r.Month(m).get();
  }
  return total;
}

TEST_F(SupplierCatalogueQueryTest, EnterListsOnlySuppliersWithPurchasesAndShowsTheBox) {
  s_.Press(kEnter).WaitForRead();
  Start();
  // Supplier 2's purchases and returns cancel out: it is left out.
  ExpectScreen(s_, ListScreen({kEveryRow[0], kEveryRow[1]}, 2, TotalOf(f_, {f_.supplier_a, 256})));
  test::ExpectHighlight(s_, 7, 8, 8, 2, 62);
  EXPECT_EQ(s_.AttrAt(16, 65), kFace);
  EXPECT_EQ(s_.AttrAt(16, 79), kShadow);
  EXPECT_EQ(s_.AttrAt(20, 65), kShadow);
}

struct AnswerCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
  std::string keys;
  std::vector<int> rows;  // of kEveryRow
};

class SupplierCatalogueAnswerTest : public SupplierCatalogueQueryTest,
                                    public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SupplierCatalogueAnswerTest, OnlySIListsOnlySuppliersWithPurchases) {
  s_.Type(GetParam().keys).WaitForRead();
  Start();
  std::vector<std::string> rows;
  std::vector<int> suppliers;
  for (int i : GetParam().rows) {
    rows.push_back(kEveryRow[static_cast<std::size_t>(i)]);
    suppliers.push_back(std::stoi(kEveryRow[static_cast<std::size_t>(i)].substr(0, 6)));
  }
  ExpectScreen(s_, ListScreen(rows, static_cast<int>(rows.size()), TotalOf(f_, suppliers)));
}

INSTANTIATE_TEST_SUITE_P(Answers, SupplierCatalogueAnswerTest,
                         ::testing::Values(AnswerCase{"SI", "SI", {0, 1}}, AnswerCase{"NO", "NO", {0, 1, 2, 3}},
                                           AnswerCase{"LowerCaseSi", "si", {0, 1, 2, 3}},
                                           AnswerCase{"AnyOther", "X\r", {0, 1, 2, 3}}),
                         [](const ::testing::TestParamInfo<AnswerCase>& i) { return i.param.name; });

TEST_F(SupplierCatalogueQueryTest, NoSupplierWithPurchasesShowsItsMessage) {
  for (int n : {f_.supplier_a, test::DocumentFixture::kHighSupplier}) {
    f_.company.UpdateSupplier(n, [](SupplierRecord& r) {
      for (int m = 1; m <= 12; ++m) r.Month(m).set(0);
    });
  }
  s_.Press(kEnter).WaitForRead();
  Start();
  EXPECT_EQ(s_.Row(23), RowOf("  No encontró el insumo..."));
  EXPECT_EQ(s_.screen().beep_count(), 1);
}

TEST_F(SupplierCatalogueQueryTest, AfterTheListTheQuestionAgain) {
  s_.Press(kEnter).WaitForRead().Press(kEnd);
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, Question()));
}

// Twelve more suppliers with purchases (21 to 32, 10.00 to 120.00), so that
// the list of fourteen reaches the rows of the box.
class LongCatalogueTest : public SupplierCatalogueQueryTest {
 protected:
  LongCatalogueTest() {
    for (int i = 1; i <= 12; ++i) {
      f_.company.AddSupplierAt(20 + i, "PROVEEDOR " + std::to_string(i));
      f_.company.UpdateSupplier(20 + i, [i](SupplierRecord& r) { r.Month(4).set(10.0 * i); });
    }
  }
  // Screen row 15 (supplier 256) and row 20 (supplier 21) up to the bar at
  // column 63, and what follows the bar.
  static std::string Row15(const std::string& rest) {
    return "   256│IMPORTADORA DEL PACIFICO      │         │         50.25│" + rest;
  }
  static std::string Row20(const std::string& rest) {
    return "    21│PROVEEDOR 1                   │         │         10.00│" + rest;
  }
};

TEST_F(LongCatalogueTest, TheBoxIsDrawnOverTheListAfterTheFirstPage) {
  s_.Press(kEnter).WaitForRead();
  Start();
  EXPECT_EQ(s_.Row(15), RowOf(Row15("┌──────────────┐")));
  EXPECT_EQ(s_.Text(17, 70, 6), "    14");
  EXPECT_EQ(s_.Row(20), RowOf(Row20("└──────────────┘")));
}

TEST_F(LongCatalogueTest, ARepaintClearsTheBoxOnTheRowsItPaints) {
  s_.Press(kEnter).WaitForRead().Press(kDown);
  Start();
  EXPECT_EQ(s_.Row(15), RowOf(Row15("")));
  EXPECT_EQ(s_.Row(20), RowOf(Row20("")));
  test::ExpectHighlight(s_, 7, 20, 20, 2, 62);
}

TEST_F(LongCatalogueTest, F10ShowsTheBoxAgainWithTheSameFigures) {
  s_.Press(kEnter).WaitForRead().Press(kDown).Press(kF10);
  Start();
  double total = 1234.5 + 50.25;
  for (int i = 1; i <= 12; ++i) total += 10.0 * i;
  EXPECT_EQ(s_.Row(15), RowOf(Row15("┌──────────────┐")));
  EXPECT_EQ(s_.Text(17, 65, 14), "     " + FormatMask("######", 14) + "   ");
  EXPECT_EQ(s_.Text(19, 65, 14), FormatMask("###,###,###.##", total));
  EXPECT_EQ(s_.Row(20), RowOf(Row20("└──────────────┘")));
}

TEST_F(SupplierCatalogueQueryTest, TheWorkFileHoldsTheTotalUnrounded) {
  s_.Type("NO").WaitForRead();
  Start();
  const DataFileName items(f_.company.data_file_names()[0]);
  // The third line: supplier 2, whose months add up to a residue, not 0.
  const std::vector<std::uint8_t> bytes = s_.Record(items.WorkFileName(79), sizeof(SupplierCatalogueLine), 3);
  MbfDouble total;
  total.set(0.1 + 0.2 - 0.3);
  ASSERT_NE(total.get(), 0.0);
  const std::string expected = std::string(total.bytes.begin(), total.bytes.end()) +
                               "ACEROS Y TORNILLOS DEL NORTE  " + "29-Feb-24" + std::string("\x02\x00\x01\x00", 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST_F(SupplierCatalogueQueryTest, ASortErrorWaitsForAKeyBeforeTheProgramEnds) {
  bool sorted = false;
  test::DocumentProbeProgram::body = [&](SystemProgram& p) {
    WorkFileBuilder<SupplierCatalogueLine> build = BuildSupplierCatalogueWork(p, "NO", 300);
    // A stray byte: the file is no longer a whole number of records.
    std::ofstream(p.ws().files().Resolve(WorkFileName(p, kSupplierCatalogueWork.number)), std::ios::app) << 'x';
    SortSupplierCatalogueWork(std::move(build));
    sorted = true;
  };
  testkit::HeadlessSession probe(f_.inst, test::DocumentTestSettings(), &test::DocumentProbeRegistry());
  probe.Type("x");
  ASSERT_TRUE(probe.Start("PROBE"));
  EXPECT_FALSE(sorted);
  EXPECT_EQ(probe.keys_left(), 0u);  // the key was read
  EXPECT_FALSE(probe.script_ended());
  std::string text;
  for (int row = 1; row <= 25; ++row) text += probe.Row(row);
  EXPECT_NE(text.find("*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE 8 "),
            std::string::npos);
  EXPECT_EQ(text.find(" 8 -"), std::string::npos);  // no count
}

}  // namespace
}  // namespace compras
