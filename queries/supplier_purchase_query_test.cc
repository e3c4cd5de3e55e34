// The purchases-by-supplier query on the small company of the document
// tests: the selection screen with its defaults, refusals and Esc targets,
// the detail and summary lists row by row, their totals against a plain
// computation over the fixture's documents, and the bytes of the two work
// files.
#include "queries/supplier_purchase_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/file_names.h"
#include "common/masks.h"
#include "common/records/fields.h"
#include "platform/keys.h"
#include "queries/document_fixture_test.h"
#include "queries/query_screen_test.h"
#include "queries/supplier_purchase_lists.h"

namespace compras {
namespace {

using test::DocumentFixture;
using test::ExpectScreen;
using test::Overlay;
using test::RowOf;
using test::WholeScreen;

const std::string kTitle = "Compras x proveedor";

// Keys are normally queued first and played when Start runs the program, so each test writes its
// whole dialogue before calling Start and then looks at the final screen.
class SupplierPurchaseQueryTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE leaves just this helper when it fails; the calling test goes on to its own checks.
  void Start() { ASSERT_TRUE(s_.Start(kSupplierPurchaseQueryPath)); }
  // Every supplier, March 2024, `detail` ("" for Enter), purchases.
  testkit::HeadlessSession& SelectMarch(const std::string& detail = "") {
    // The two Enters take the default supplier range. A date fills its six-character field and
    // needs no Enter, and neither does a two-letter detail answer. The last Enter takes the
    // default type, C.
    s_.Press(kEnter, 2).Type("240301").Type("240331");
    if (detail.empty()) {
      s_.Press(kEnter);
    } else {
      s_.Type(detail);
    }
    return s_.Press(kEnter).WaitForRead();
  }

  // The March purchases that the list keeps, by supplier.
  std::map<int, std::pair<double, int>> MarchBySupplier() const {
    // Maps a supplier number to its sum of subtotals and its number of documents, worked out
    // without the query's own code. A document of amount zero still counts: supplier 3 has 100.00
    // over 2 documents, one of them 0.00.
    std::map<int, std::pair<double, int>> by;
    for (const test::FixtureDocument& d : f_.documents) {
      const DocumentFields& fields = d.fields;
      if (fields.status != kInUseMark || fields.type != 'C' || fields.warehouse < '1' || fields.warehouse > '9') continue;
      // Dates are six-digit year, month and day strings, so comparing them as text compares them
      // in time; both ends of March are included. Documents of the freed supplier are left out
      // although they may be in use themselves.
      if (fields.supplier == f_.freed_supplier || fields.date < "240301" || fields.date > "240331") continue;
      by[fields.supplier].first += d.Subtotal();
      by[fields.supplier].second += 1;
    }
    return by;
  }

  // Must stay declared before s_, whose initializer reads f_.inst; members are initialized in the
  // order of declaration.
  DocumentFixture f_;
  testkit::HeadlessSession s_{f_.inst, test::DocumentTestSettings()};
};

// The selection screen's rows 5 to 23, `help` on row 23.
std::vector<std::string> Selection(const std::string& help) {
  // Entry i is screen row 5 + i: "Empresa de" at index 2 is row 7, and the help line at index 18
  // is row 23. Tests that change single rows use the same indexes.
  return {
      "",
      "",
      " Empresa de",
      "",
      "          a",
      "",
      " Fecha de aammdd             a aammdd",
      "",
      " Detalle",
      "",
      " Tipo",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      help,
  };
}
// The first blank is screen column 1; the second is the one that the prompt text itself starts
// with at column 2.
const std::string kFromHelp = "  Proveedor inicial.  Enter es desde el primero.  F8 para consulta.";

TEST_F(SupplierPurchaseQueryTest, SelectionScreenWithItsEmptyFields) {
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, Selection(kFromHelp)));
  EXPECT_EQ(s_.AttrAt(7, 2), kShadow);
  // The field being asked has the input colour, while the fields still waiting have the message
  // colour. Column 47 of row 9 is the last of the 30 columns that start at column 18 for the
  // supplier's name.
  EXPECT_EQ(s_.AttrAt(7, 13), kInput);
  EXPECT_EQ(s_.AttrAt(7, 18), kFace);
  EXPECT_EQ(s_.AttrAt(9, 13), kMessage);
  EXPECT_EQ(s_.AttrAt(9, 47), kFace);
  EXPECT_EQ(s_.AttrAt(11, 11), kMessage);
  EXPECT_EQ(s_.AttrAt(13, 15), kMessage);
  EXPECT_EQ(s_.AttrAt(15, 16), kMessage);
  EXPECT_EQ(s_.AttrAt(15, 18), kFace);
}

TEST_F(SupplierPurchaseQueryTest, EnterAtEveryPromptShowsItsDefault) {
  // Five Enters answer both suppliers, both dates and the detail, which leaves the type prompt
  // waiting. A sixth would accept the type and bring up the list.
  s_.Press(kEnter, 5);
  Start();
  std::vector<std::string> rows = Selection(
      "  Tipo de movimiento.  C=compras,  E=entradas,  G=Devoluciones,  Enter=C.");
  rows[2] = " Empresa de    1 PRIMERO";
  rows[4] = "          a  300 ULTIMO";
  rows[6] = " Fecha de 240101 01-Ene-24   a 240315 15-Mar-24";
  rows[8] = " Detalle      SI";
  ExpectScreen(s_, WholeScreen(kTitle, rows));
  // Once answered, the first supplier's number drops from the input colour to the message colour.
  EXPECT_EQ(s_.AttrAt(7, 13), kMessage);
  EXPECT_EQ(s_.AttrAt(7, 18), kFace);
  EXPECT_EQ(s_.AttrAt(13, 15), kMessage);
}

TEST_F(SupplierPurchaseQueryTest, AfterTheListTheScreenStartsAgainEmpty) {
  // Six Enters reach the list and End leaves it. The screen must then match that of a fresh start,
  // with the detail and type fields shown blank although their answers are kept for the next
  // round.
  s_.Press(kEnter, 6).WaitForRead().Press(kEnd);
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, Selection(kFromHelp)));
}

struct PromptCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }
  std::string keys;
  int row;
  std::string shown;  // the row once the keys are typed
};

class SupplierPromptTest : public SupplierPurchaseQueryTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SupplierPromptTest, ShowsTheChosenSupplier) {
  // A "\r" in the keys is Enter. No beep means that the entry was accepted at once, not refused
  // and asked again.
  s_.Type(GetParam().keys);
  Start();
  EXPECT_EQ(s_.Row(GetParam().row), RowOf(GetParam().shown));
  EXPECT_EQ(s_.screen().beep_count(), 0);
}

// The upper limit may equal the lower one, and 0 there stands for the last supplier, whereas 0 as
// the first supplier is refused. Supplier 256 proves that a number too large for one byte is kept
// whole.
INSTANTIATE_TEST_SUITE_P(
    Entries, SupplierPromptTest,
    ::testing::Values(PromptCase{"TypedFrom", "2\r", 7, " Empresa de    2 ACEROS Y TORNILLOS DEL NORTE"},
                      PromptCase{"TypedTo", "2\r3\r", 9, "          a    3 PINTURAS Y RECUBRIMIENTOS MX"},
                      PromptCase{"ToEqualToFrom", "2\r2\r", 9, "          a    2 ACEROS Y TORNILLOS DEL NORTE"},
                      // The capacity itself, though that supplier is not in use.
                      PromptCase{"CapacityIsTheLast", "\r300\r", 9, "          a  300 ULTIMO"},
                      PromptCase{"ZeroToIsTheLast", "\r0\r", 9, "          a  300 ULTIMO"},
                      PromptCase{"AboveTwoHundredFiftyFive", "256\r", 7, " Empresa de  256 IMPORTADORA DEL PACIFICO"}),
    [](const ::testing::TestParamInfo<PromptCase>& i) { return i.param.name; });

struct RefusalCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
  std::string keys;
  std::string message;  // at row 23, column 2
};

class SupplierRefusalTest : public SupplierPurchaseQueryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SupplierRefusalTest, ShowsItsMessageAndAsksAgain) {
  s_.Type(GetParam().keys);
  Start();
  // Compares as many columns as the message has, so the rest of row 23 is not checked.
  EXPECT_EQ(s_.Text(23, 2, static_cast<int>(GetParam().message.size())), GetParam().message);
  EXPECT_EQ(s_.screen().beep_count(), 1);
}

// The leading Enters take defaults to reach the prompt under test. A number within 1 to 300 whose
// supplier is not in use gives "No existe...", while one outside the range, or below the first
// supplier, gives "Invalido...". The date 241301 fails on its month 13, and "si" fails because the
// answer must be in capitals.
INSTANTIATE_TEST_SUITE_P(
    Entries, SupplierRefusalTest,
    ::testing::Values(RefusalCase{"FreedFrom", "4\r", "No existe..."},
                      RefusalCase{"FromAboveCapacity", "301\r", "Invalido..."},
                      RefusalCase{"FromZero", "0\r", "Invalido..."},
                      RefusalCase{"FreedTo", "\r4\r", "No existe..."},
                      RefusalCase{"ToBelowFrom", "3\r2\r", "Invalido..."},
                      RefusalCase{"DateFrom", "\r\r241301", "Invalido..."},
                      RefusalCase{"LowerCaseDetail", "\r\r\r\rsi", "Invalido..."},
                      RefusalCase{"OtherType", "\r\r\r\r\rX", "Invalido..."}),
    [](const ::testing::TestParamInfo<RefusalCase>& i) { return i.param.name; });

TEST_F(SupplierPurchaseQueryTest, F8PicksTheSupplierByName) {
  // The search is opened at the first supplier prompt. Its choice fills in the number and name and
  // also answers the prompt, as the help line for the last supplier shows.
  s_.Press(kF8).Type("PINTURAS").Press(kEnter).Press(kEnter);
  Start();
  EXPECT_EQ(s_.Row(7), RowOf(" Empresa de    3 PINTURAS Y RECUBRIMIENTOS MX"));
  EXPECT_EQ(s_.Text(23, 3, 16), "Proveedor final.");
}

// This step is marked Back::kRestart, so the 2 already accepted as first supplier must vanish as
// well, instead of staying on row 7 while it is asked again.
TEST_F(SupplierPurchaseQueryTest, EscAtSupplierToEmptiesEveryFieldAndAsksTheFirstAgain) {
  s_.Type("2\r").Press(kEsc);
  Start();
  ExpectScreen(s_, WholeScreen(kTitle, Selection(kFromHelp)));
}

struct BackCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
  std::string keys;  // ending in Esc
  std::string help;  // of the prompt asked again, from row 23, column 3
};

class SupplierBackTest : public SupplierPurchaseQueryTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(SupplierBackTest, EscGoesBackOnePrompt) {
  // Each key in the cases is an Enter that takes a default; the Esc is added here.
  s_.Type(GetParam().keys).Press(kEsc);
  Start();
  EXPECT_EQ(s_.Text(23, 3, static_cast<int>(GetParam().help.size())), GetParam().help);
}

// Two Enters leave the first date waiting, so Esc must bring back the last supplier, and each
// further Enter moves the pair one prompt on. The two supplier prompts are not among the cases,
// since Esc ends the program at one and restarts the selection at the other.
INSTANTIATE_TEST_SUITE_P(Prompts, SupplierBackTest,
                         ::testing::Values(BackCase{"DateFromToSupplierTo", "\r\r", "Proveedor final."},
                                           BackCase{"DateToToDateFrom", "\r\r\r", "Compras desde la fecha"},
                                           BackCase{"DetailToDateTo", "\r\r\r\r", "Compras hasta la fecha"},
                                           BackCase{"TypeToDetail", "\r\r\r\r\r", "Consulta detalle"}),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return i.param.name; });

// The detail list of March, rows 5 to 13.
const std::vector<std::string> kDetailList = {
    "      ┬    ┬              ┬      ┬      ┬ ┬ ┬           ┬          ┬",
    "  Reg │ No.│  Proveedor   │ Fact │ Fecha│t│A│Alm recibe │  Importe │Descripción",
    "     1│   1│FERRETERA DEL │  A-17│240305│C│1│ALMACEN CEN│    100.00│FERRETERIA",
    "     2│   1│FERRETERA DEL │  A-18│240312│C│2│BODEGA NORT│     50.50│PLOMERIA",
    "     4│   2│ACEROS Y TORNI│    12│240310│C│1│ALMACEN CEN│     75.25│FERRETERIA",
    "     3│   2│ACEROS Y TORNI│  B-20│240310│C│1│ALMACEN CEN│    230.00│ELECTRICO",
    "     5│   3│PINTURAS Y REC│   123│240310│C│1│ALMACEN CEN│    100.00│PINTURAS B",
    "    13│   3│PINTURAS Y REC│   N-0│240313│C│1│ALMACEN CEN│      0.00│",
    "     6│ 256│IMPORTADORA DE│   P-1│240308│C│1│ALMACEN CEN│     10.00│FERRETERIA",
};
const std::string kDetailHelp = " <↑ ↓ PgDn PgUp Enter> desplazarse  <END o C> terminar  F9=Tot Prov  F10=total";

// The summary list of March, rows 5 to 10.
const std::vector<std::string> kSummaryList = {
    "     ┬                              ┬             ┬        ┬",
    "  No.│     Nombre del Proveedor     │   Importe   │Facturas│",
    "    2│ACEROS Y TORNILLOS DEL NORTE  │       305.25│     2  │",
    "    1│FERRETERA DEL BAJIO SA DE CV  │       150.50│     2  │",
    "    3│PINTURAS Y RECUBRIMIENTOS MX  │       100.00│     2  │",
    "  256│IMPORTADORA DEL PACIFICO      │        10.00│     1  │",
};
const std::string kSummaryHelp = " <↑ ↓ PgDn PgUp Enter> desplazarse   <END o C> terminar   F10=total";

// Takes the rows by value, so the shared list constants stay unchanged. Growing to 19 entries
// covers rows 5 to 23, which makes index 18 the help line.
std::vector<std::string> ListScreen(std::vector<std::string> rows, const std::string& help) {
  rows.resize(19);
  rows[18] = help;
  return WholeScreen(kTitle, rows);
}

// A box of form C as its four rows.
std::vector<std::string> BoxC(const std::string& number, const std::string& title, double amount, int count) {
  // The inside is 35 columns wide: 4 for the number, a blank and 30 for the title, or 8 + 12 + 1 +
  // 5 + 9 on the amount line. Callers must pass the number and title already padded to 4 and 30,
  // or the right edge moves.
  return {"┌───────────────────────────────────┐", "│" + number + " " + title + "│",
          "│Importe " + FormatMask("#,###,###.##", amount) + " " + FormatMask("#####", count) + " Facturas│",
          "└───────────────────────────────────┘"};
}

std::vector<std::string> WithBox(std::vector<std::string> rows, int top, int left, const std::vector<std::string>& box) {
  // The box may lie below the last record, so the rows must exist before they are overlaid. With
  // top 17 the box takes indexes 12 to 15, while the March list has just 9 entries.
  rows.resize(19);
  for (std::size_t i = 0; i < box.size(); ++i) {
    const std::size_t r = static_cast<std::size_t>(top - 5) + i;
    rows[r] = Overlay(rows[r], left, box[i]);
  }
  return rows;
}

// Supplier 256 comes after 3, which a comparison as text would not give. On 240310 supplier 2 has
// two invoices, and the right-aligned "12" precedes "B-20" because a blank sorts before a letter,
// so document 4 stands above document 3.
TEST_F(SupplierPurchaseQueryTest, DetailListBySupplierAsANumberThenDateAndInvoice) {
  SelectMarch();
  Start();
  ExpectScreen(s_, ListScreen(kDetailList, kDetailHelp));
  // Seven records fill rows 7 to 13, and the highlight starts on the last of them.
  test::ExpectHighlight(s_, 7, 13, 13);
  EXPECT_EQ(s_.AttrAt(6, 3), kShadow);
  EXPECT_EQ(s_.AttrAt(5, 7), kFace);
}

TEST_F(SupplierPurchaseQueryTest, ARangeOfSuppliers) {
  s_.Type("2\r3\r").Type("240301").Type("240331").Press(kEnter, 2).WaitForRead();
  Start();
  // Keeps the two head rows and the four documents of suppliers 2 and 3; supplier 1 lies below the
  // range and 256 above it.
  ExpectScreen(s_, ListScreen({kDetailList[0], kDetailList[1], kDetailList[4], kDetailList[5], kDetailList[6],
                               kDetailList[7]},
                              kDetailHelp));
}

// F9 on each row of supplier 2's documents shows the same total.
class SupplierTotalTest : public SupplierPurchaseQueryTest, public ::testing::WithParamInterface<int> {};

TEST_P(SupplierTotalTest, F9ShowsTheTotalOfTheHighlightedSupplier) {
  // The highlight starts on row 13, so 3 or 4 presses of Up put it on row 10 or 9, the two
  // documents of supplier 2. Either must give 75.25 + 230.00 = 305.25 over both.
  SelectMarch().Press(kUp, GetParam()).Press(kF9);
  Start();
  const auto [amount, count] = MarchBySupplier()[f_.supplier_b];
  const std::vector<std::string> box = BoxC("   2", "ACEROS Y TORNILLOS DEL NORTE  ", amount, count);
  ExpectScreen(s_, ListScreen(WithBox(kDetailList, 17, 41, box), kDetailHelp));
  // A literal amount, so an error in MarchBySupplier cannot hide one in the list. The box starts
  // at column 41, its edge and "Importe " take 9 columns, and the amount begins at 50.
  EXPECT_EQ(s_.Text(19, 50, 12), "      305.25");
  // Calling up the box must leave the highlight where it was.
  test::ExpectHighlight(s_, 7, 13, 13 - GetParam());
  EXPECT_EQ(s_.AttrAt(20, 42), kShadow);
  EXPECT_EQ(s_.AttrAt(18, 77), kShadow);
}

INSTANTIATE_TEST_SUITE_P(Rows, SupplierTotalTest, ::testing::Values(3, 4));

TEST_F(SupplierPurchaseQueryTest, SummaryListOneRowPerSupplierLargestFirst) {
  SelectMarch("NO");
  Start();
  ExpectScreen(s_, ListScreen(kSummaryList, kSummaryHelp));
  test::ExpectHighlight(s_, 7, 10, 10);
  // Each row's amount and count against the fixture.
  for (int row = 7; row <= 10; ++row) {
    // The supplier is read from the screen, so these checks hold whatever the order of the rows;
    // the order itself is checked by the whole-screen comparison above.
    const int supplier = std::stoi(s_.Text(row, 2, 4));
    const auto [amount, count] = MarchBySupplier()[supplier];
    EXPECT_EQ(s_.Text(row, 38, 13), FormatMask("##,###,###.##", amount)) << row;
    EXPECT_EQ(s_.Text(row, 52, 8), FormatMask(" #####  ", count)) << row;
  }
}

// F10 of either list: the March purchases added up.
class SupplierGrandTotalTest : public SupplierPurchaseQueryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SupplierGrandTotalTest, F10ShowsTheGrandTotal) {
  const bool summary = GetParam();
  SelectMarch(summary ? "NO" : "").Press(kF10);
  Start();
  double amount = 0;
  int count = 0;
  // March adds up to 565.75 over 7 documents, the one of amount zero included.
  for (const auto& [supplier, total] : MarchBySupplier()) {
    amount += total.first;
    count += total.second;
  }
  // Four blanks stand in for the supplier number to keep the box at its width. Both lists show it
  // at the same place, row 10 and column 22.
  const std::vector<std::string> box = BoxC("    ", "      GRAN TOTAL              ", amount, count);
  ExpectScreen(s_, ListScreen(WithBox(summary ? kSummaryList : kDetailList, 10, 22, box),
                              summary ? kSummaryHelp : kDetailHelp));
}

INSTANTIATE_TEST_SUITE_P(Lists, SupplierGrandTotalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Summary" : "Detail"; });

TEST_F(SupplierPurchaseQueryTest, NoDocumentInTheRangeShowsTheMessage) {
  // The April dates are valid and accepted by the prompts; it is the building of the list that
  // finds nothing.
  s_.Press(kEnter, 2).Type("240401").Type("240430").Press(kEnter, 2).WaitForRead();
  Start();
  EXPECT_EQ(s_.Row(23), RowOf("  No encontró el registro..."));
  EXPECT_EQ(s_.screen().beep_count(), 1);
}

// Takes the length explicitly, so zero bytes inside a record do not cut the string short.
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }
// Low byte first, as the work files store it: 256 becomes the bytes 0 and 1. Meant for values from
// 0 to 32767.
std::string Int16Bytes(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// M is the stored number format, so the expected bytes come from the same conversion as the
// record's own fields.
template <class M>
std::string NumberBytes(double v) {
  M m;
  m.set(v);
  return Bytes(m.bytes.data(), m.bytes.size());
}

TEST_F(SupplierPurchaseQueryTest, TheWorkFilesHoldTheDocumentAndTheSupplierTotal) {
  // One run with "NO" leaves both files to inspect, because the summary is built from the detail
  // lines. They are read while the list is still on the screen.
  SelectMarch("NO");
  Start();
  const DataFileName items(f_.company.data_file_names()[0]);
  // "094": the fourth line, B-20 of supplier 2, classes 2 and 5.
  const std::vector<std::uint8_t> line = s_.Record(items.WorkFileName(94), sizeof(SupplierDocumentLine), 4);
  // Comparing the joined bytes fixes the order and width of each field at once. The invoice is
  // right-aligned in 6 characters, and the warehouse name and class are padded with blanks to 20
  // and 10.
  EXPECT_EQ(Bytes(line.data(), line.size()),
            Int16Bytes(f_.supplier_b) + "  B-20" + "240310" + "C" + "1" + "ALMACEN CENTRAL     " +
                NumberBytes<MbfDouble>(230.0) + "ELECTRICO " + Int16Bytes(f_.documents[2].number) + Int16Bytes(1));
  // "095": the first line, supplier 2 with its own name.
  const std::vector<std::uint8_t> total = s_.Record(items.WorkFileName(95), sizeof(SupplierPurchaseTotal), 1);
  // The amount is 75.25 + 230.00, kept as a double, and the count of 2 documents is a single, not
  // an integer.
  EXPECT_EQ(Bytes(total.data(), total.size()), Int16Bytes(f_.supplier_b) + "ACEROS Y TORNILLOS DEL NORTE  " +
                                                   NumberBytes<MbfDouble>(305.25) + NumberBytes<MbfSingle>(2) +
                                                   Int16Bytes(1));
}

}  // namespace
}  // namespace compras
