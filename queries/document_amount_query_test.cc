// The documents-with-amounts query on the small company of the document
// tests: the selection screen with its defaults, refusals and Esc targets,
// the list row by row with the highlight, and the grand total against a plain
// computation over the fixture's documents.
#include "queries/document_amount_query.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/masks.h"
#include "platform/keys.h"
#include "queries/document_fixture_test.h"
#include "queries/query_screen_test.h"

namespace compras {
namespace {

using test::DocumentFixture;
using test::ExpectScreen;
using test::Overlay;
using test::WholeScreen;

const std::string kTitle = "Compras x importe";

// Each test queues its whole script of keys on s_ first and calls Start() last, which runs the
// program through those keys; the checks then read the screen as the program left it.
class DocumentAmountQueryTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns only from this helper, so after a failed start the checks in the test body
  // still run and fail as well.
  void Start() { ASSERT_TRUE(s_.Start(kDocumentAmountQueryPath)); }
  // All warehouses, March 2024, purchases.
  testkit::HeadlessSession& SelectMarch() { return s_.Press(kEnter).Type("240301").Type("240331").Press(kEnter); }

  // f_ has to stay declared before s_: members are built in declaration order, and the session is
  // constructed from f_.inst.
  DocumentFixture f_;
  testkit::HeadlessSession s_{f_.inst, test::DocumentTestSettings()};
};

// The selection screen's rows 5 to 23 before anything is typed.
std::vector<std::string> EmptySelection() {
  // Element 0 is screen row 5, so index 2 is the warehouse line (row 7), index 4 the dates (row
  // 9), index 6 the type (row 11) and index 18 the status line (row 23). Tests that change a line
  // rely on these positions. The box names only warehouses 1 and 2 because the fixture names no
  // others.
  return {
      "",
      "                                                      ┌──────────────────────┐",
      " Almacen                                              │1 ALMACEN CENTRAL     │",
      "                                                      │2 BODEGA NORTE        │",
      " Fecha de aammdd             a aammdd                 │3                     │",
      "                                                      │4                     │",
      " Tipo                                                 │5                     │",
      "                                                      │6                     │",
      "                                                      │7                     │",
      "                                                      │8                     │",
      "                                                      │9                     │",
      "                                                      └──────────────────────┘",
      "",
      "",
      "",
      "",
      "",
      "",
      "  Número de almacen.  1 a 9.  Enter=1.  ESC para terminar",
  };
}

// The field being asked for is the one in kInput; both dates and the type, still waiting for their
// turn, are in kMessage.
TEST_F(DocumentAmountQueryTest, SelectionScreenWithTheWarehouseBox) {
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, EmptySelection()));
  EXPECT_EQ(s_.AttrAt(7, 2), kShadow);
  EXPECT_EQ(s_.AttrAt(7, 11), kInput);
  EXPECT_EQ(s_.AttrAt(7, 13), kFace);
  EXPECT_EQ(s_.AttrAt(9, 11), kMessage);
  EXPECT_EQ(s_.AttrAt(9, 18), kFace);
  EXPECT_EQ(s_.AttrAt(9, 32), kMessage);
  EXPECT_EQ(s_.AttrAt(11, 16), kMessage);
  EXPECT_EQ(s_.AttrAt(11, 18), kFace);
}

// The four Enters answer warehouse, first date, last date and type. The fixture's working date is
// 240315, so the range becomes 240101 to 240315 and O-1 of February joins the seven March
// purchases: eight records in rows 7 to 14, with row 15 blank.
TEST_F(DocumentAmountQueryTest, EmptyEntriesTakeAllWarehousesTheYearUpToTodayAndPurchases) {
  s_.Press(kEnter, 4).WaitForRead();
  Start();
  // February's O-1 comes first; then the March documents up to today.
  EXPECT_EQ(s_.Row(7), test::RowOf("    14│   O-1│240229│1│C│   1│FERRETERA DEL BAJIO SA DE │     33.00│FERRETERIA"));
  EXPECT_EQ(s_.Row(14), test::RowOf("    13│   N-0│240313│1│C│   3│PINTURAS Y RECUBRIMIENTOS │      0.00│"));
  EXPECT_EQ(s_.Row(15), test::RowOf(""));
}

// Comparing the whole screen also proves that nothing of the list is left behind and that the
// warehouse box is painted again.
TEST_F(DocumentAmountQueryTest, AfterTheListTheScreenStartsAgainEmpty) {
  s_.Press(kEnter, 4).WaitForRead().Press(kEnd);
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, EmptySelection()));
}

class DocumentAmountAllWarehousesTest : public DocumentAmountQueryTest,
                                        public ::testing::WithParamInterface<std::string> {};

// A single digit completes the warehouse field without Enter, as ListOfOneWarehouse shows, so
// after "0" the Enter can already answer the first date. The checks look only at the warehouse row
// and the beeps, which hold either way.
TEST_P(DocumentAmountAllWarehousesTest, ZeroOrNoNumberMeansAllWarehouses) {
  s_.Type(GetParam()).Press(kEnter);
  Start();
  EXPECT_EQ(s_.Row(7), test::RowOf(" Almacen    TODOS"));
  EXPECT_EQ(s_.screen().beep_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, DocumentAmountAllWarehousesTest, ::testing::Values("", "0", "x"));

// Three Enters stop the program at the type. The warehouse box is gone by then, each default date
// has its written form beside it, and kInput has moved from the dates to the type.
TEST_F(DocumentAmountQueryTest, ChosenValuesAreShownBesideTheirFields) {
  s_.Press(kEnter).Press(kEnter).Press(kEnter);
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, {
                                           "",
                                           "",
                                           " Almacen    TODOS",
                                           "",
                                           " Fecha de 240101 01-Ene-24   a 240315 15-Mar-24",
                                           "",
                                           " Tipo",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "  Tipo de movimiento.  C=compras,  E=entradas.  G=devoluciones  Enter=C.",
                                       }));
  EXPECT_EQ(s_.AttrAt(9, 11), kMessage);
  EXPECT_EQ(s_.AttrAt(9, 18), kFace);
  EXPECT_EQ(s_.AttrAt(11, 16), kInput);
}

// `name` becomes the suffix of the gtest test name, so it must be unique among the cases and hold
// only letters, digits or underscores.
struct RefusalCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
  // "\r" is the Enter that takes all warehouses. A date is complete at its sixth digit, so
  // "\r240301240332" fills the first date and then offers day 32 as the last one, with no Enter
  // between them.
  std::string keys;  // after which the status line says "Invalido..."
};

class DocumentAmountRefusalTest : public DocumentAmountQueryTest,
                                  public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DocumentAmountRefusalTest, ShowsInvalidAndAsksAgain) {
  s_.Type(GetParam().keys);
  Start();
  EXPECT_EQ(s_.Text(23, 2, 11), "Invalido...");
  EXPECT_EQ(s_.screen().beep_count(), 1);
}

// Warehouse 3 is refused because the fixture gives it no name. A lower-case "c" is refused
// although "C" is valid: the type is not folded to upper case.
INSTANTIATE_TEST_SUITE_P(Entries, DocumentAmountRefusalTest,
                         ::testing::Values(RefusalCase{"WarehouseWithoutName", "3"},
                                           RefusalCase{"DateFromMonth13", "\r241301"},
                                           RefusalCase{"DateToDay32", "\r240301240332"},
                                           RefusalCase{"LowerCaseType", "\r240301240331c"},
                                           RefusalCase{"OtherType", "\r240301240331Z"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return i.param.name; });

// Esc at the second date skips the first one and lands on the warehouse, clearing the date already
// entered and bringing the box back.
TEST_F(DocumentAmountQueryTest, EscAtDateToGoesBackToTheWarehouseWithTheDatesBlank) {
  s_.Press(kEnter).Type("240301").Press(kEsc);
  Start();
  // The warehouse chosen stays shown until it is typed again.
  std::vector<std::string> rows = EmptySelection();
  rows[2] = Overlay(rows[2], 13, "TODOS");
  ExpectScreen(s_, WholeScreen(kTitle, rows));
}

// After Esc, one Enter answers the warehouse and the next the first date. Getting 240101 and not
// 240301 shows that the earlier entry was dropped and not offered again as the default.
TEST_F(DocumentAmountQueryTest, AfterEscTheDateFromStartsEmptyAgain) {
  s_.Press(kEnter).Type("240301").Press(kEsc).Press(kEnter, 2);
  Start();
  EXPECT_EQ(s_.Row(9), test::RowOf(" Fecha de 240101 01-Ene-24   a"));
  EXPECT_EQ(s_.Text(23, 2, 26), " Compras hasta la fecha ?.");
}

// Unlike Esc at a date, Esc at the type goes back a single step and keeps both dates on the
// screen.
TEST_F(DocumentAmountQueryTest, EscAtTheTypeGoesBackToTheDateTo) {
  s_.Press(kEnter).Type("240301").Type("240331").Press(kEsc);
  Start();
  EXPECT_EQ(s_.Row(9), test::RowOf(" Fecha de 240301 01-Mar-24   a 240331 31-Mar-24"));
  EXPECT_EQ(s_.Text(23, 2, 26), " Compras hasta la fecha ?.");
  EXPECT_EQ(s_.AttrAt(9, 32), kInput);
}

// The script must not have run out: the program has to return by itself on Esc instead of waiting
// for another key.
TEST_F(DocumentAmountQueryTest, EscAtTheWarehouseEndsTheProgram) {
  s_.Press(kEsc);
  Start();
  EXPECT_FALSE(s_.script_ended());
}

// The March list, rows 5 to 13.
const std::vector<std::string> kMarchList = {
    "      ┬      ┬      ┬ ┬ ┬    ┬                          ┬          ┬",
    "  Reg │ Fact │ Fecha│A│T│ Num│   Nombre del Proveedor   │  Importe │Descripción",
    "     1│  A-17│240305│1│C│   1│FERRETERA DEL BAJIO SA DE │    100.00│FERRETERIA",
    "     6│   P-1│240308│1│C│ 256│IMPORTADORA DEL PACIFICO  │     10.00│FERRETERIA",
    "     4│    12│240310│1│C│   2│ACEROS Y TORNILLOS DEL NOR│     75.25│FERRETERIA",
    "     5│   123│240310│1│C│   3│PINTURAS Y RECUBRIMIENTOS │    100.00│PINTURAS B",
    "     3│  B-20│240310│1│C│   2│ACEROS Y TORNILLOS DEL NOR│    230.00│ELECTRICO",
    "     2│  A-18│240312│2│C│   1│FERRETERA DEL BAJIO SA DE │     50.50│PLOMERIA",
    "    13│   N-0│240313│1│C│   3│PINTURAS Y RECUBRIMIENTOS │      0.00│",
};
const std::string kHelp = " <↑ ↓ PgDn PgUp Enter> desplazarse   <END o C> terminar   F10=total";

// Padding to 19 lines makes the rows below a short list compare as blank and puts the help text at
// index 18, which is row 23.
std::vector<std::string> ListScreen(const std::vector<std::string>& list) {
  std::vector<std::string> rows = list;
  rows.resize(19);
  rows[18] = kHelp;
  return WholeScreen(kTitle, rows);
}

// Three invoices share 240310 and sort as right-aligned bytes: "    12" comes before "   123"
// because a blank is lower than "1", and "  B-20" is last because its letter stands where the
// others still have a blank. The other nine fixture documents fail on type, status, warehouse,
// supplier or date.
TEST_F(DocumentAmountQueryTest, ListOfTheChosenDocumentsByDateAndInvoice) {
  SelectMarch().WaitForRead();
  Start();
  ExpectScreen(s_, ListScreen(kMarchList));
  // The list opens with the highlight on its last record, row 13, not on the first.
  test::ExpectHighlight(s_, 7, 13, 13);
  EXPECT_EQ(s_.AttrAt(6, 3), kShadow);
  EXPECT_EQ(s_.AttrAt(5, 7), kFace);
  EXPECT_EQ(s_.AttrAt(23, 2), kMessage);
}

TEST_F(DocumentAmountQueryTest, UpMovesTheHighlight) {
  SelectMarch().WaitForRead().Press(kUp, 2);
  Start();
  ExpectScreen(s_, ListScreen(kMarchList));
  test::ExpectHighlight(s_, 7, 13, 11);
}

// A-18 (kMarchList[7]) is the only March purchase received in warehouse 2, so the first and last
// record are both row 7.
TEST_F(DocumentAmountQueryTest, ListOfOneWarehouse) {
  s_.Type("2").Type("240301").Type("240331").Press(kEnter).WaitForRead();
  Start();
  ExpectScreen(s_, ListScreen({kMarchList[0], kMarchList[1], kMarchList[7]}));
  test::ExpectHighlight(s_, 7, 7, 7);
}

// "E" is taken without Enter and leaves E-5 alone in the list; the purchases and the return G-2 of
// the same month stay out.
TEST_F(DocumentAmountQueryTest, EntriesAreListedOnlyWhenChosen) {
  s_.Press(kEnter).Type("240301").Type("240331").Type("E").WaitForRead();
  Start();
  EXPECT_EQ(s_.Row(7), test::RowOf("     7│   E-5│240306│1│E│   1│FERRETERA DEL BAJIO SA DE │     20.00│FERRETERIA"));
  EXPECT_EQ(s_.Row(8), test::RowOf(""));
}

TEST_F(DocumentAmountQueryTest, GrandTotalOfTheList) {
  SelectMarch().WaitForRead().Press(kF10);
  Start();
  // The expected total is added up from the fixture's own documents, repeating the index's
  // conditions by hand, so that an error in the index's filter cannot hide in the expectation.
  double total = 0;
  int count = 0;
  for (const test::FixtureDocument& d : f_.documents) {
    const DocumentFields& fields = d.fields;
    if (fields.status != kInUseMark || fields.type != 'C' || fields.warehouse < '1' || fields.warehouse > '9') continue;
    if (fields.supplier == f_.freed_supplier || fields.date < "240301" || fields.date > "240331") continue;
    total += d.Subtotal();
    ++count;
  }
  // N-0 counts although its amounts are all 0: seven invoices, 565.75 in total.
  ASSERT_EQ(count, 7);
  std::vector<std::string> list = kMarchList;
  // Index 5 is row 10, so the box covers rows 10 to 13, starting at column 22, and hides part of
  // the records beneath it.
  list[5] = Overlay(list[5], 22, "┌───────────────────────────────────┐");
  list[6] = Overlay(list[6], 22, "│           GRAN TOTAL              │");
  list[7] = Overlay(list[7], 22, "│Importe " + FormatMask("#,###,###.##", total) + " " + FormatMask("#####", count) +
                                     " Facturas│");
  list[8] = Overlay(list[8], 22, "└───────────────────────────────────┘");
  ExpectScreen(s_, ListScreen(list));
  // The amount starts at column 31, after the nine characters of "│Importe " from column 22, and
  // is as wide as its 12-character mask.
  EXPECT_EQ(s_.Text(12, 31, 12), "      565.75");
  EXPECT_EQ(s_.AttrAt(13, 23), kShadow);
  EXPECT_EQ(s_.AttrAt(12, 58), kShadow);
  EXPECT_EQ(s_.AttrAt(12, 31), kFace);
}

// A first date later than the last is not refused at entry; it simply selects nothing, and the
// single beep comes with the message.
TEST_F(DocumentAmountQueryTest, NoDocumentInTheRangeShowsTheMessage) {
  // Dates compare as text: 99 comes after 05.
  s_.Press(kEnter).Type("990101").Type("051231").Press(kEnter).WaitForRead();
  Start();
  EXPECT_EQ(s_.Row(23), test::RowOf("  No encontró el registro..."));
  EXPECT_EQ(s_.screen().beep_count(), 1);
}

// The last Enter answers the message, after which the selection starts over just as it does after
// a list.
TEST_F(DocumentAmountQueryTest, AfterTheMessageTheScreenStartsAgain) {
  s_.Press(kEnter).Type("990101").Type("051231").Press(kEnter).WaitForRead().Press(kEnter);
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, EmptySelection()));
}

}  // namespace
}  // namespace compras
