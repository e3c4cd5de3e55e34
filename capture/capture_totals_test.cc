// The totals: VAT by item class or by the chosen table, the VAT prompt, the
// continue/cancel/back prompt, the amount classes with their prefill and
// sum check, and the final choice.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "testkit/capture_test_support.h"
#include "common/records/stock_movement.h"

namespace compras::capture_test {
namespace {

const std::string kChoice = Row80(" <I> Imprimir/Registrar   <R> Solo registrar   <C> Cancelar");

// The totals column of rows 19 to 21.
std::string Total(const HeadlessSession& s, int row) { return s.Text(row, 70, 10); }

// The four VAT classes: 1 (16 %), 2 (8 %), 3 (nothing, though the company's
// third rate is 5 %) and a blank class (taxed at rate 1).
void TypeFourClasses(HeadlessSession& s) {
  TypeLine(s, "1010002", "10", "3");  // 30.00, class 1: 4.80
  TypeLine(s, "1010003", "10", "1");  // 10.00, class 2: 0.80
  TypeLine(s, "1030004", "2", "10");  // 20.00, class 3: 0
  TypeLine(s, "1020005", "1", "10");  // 10.00, class " ": 1.60
  s.Press(kEnter);                    // an empty line ends the lines
}

TEST(CaptureTotals, VatByTheItemsClasses) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeFourClasses(s);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(Total(s, 19), "     70.00");
  EXPECT_EQ(s.Text(20, 70, 10), "7.20      ");  // the VAT field, offered
  EXPECT_EQ(s.Row(23), kVatHelp);
  HeadlessSession t(f.inst);
  TypeHeader(t);
  TypeFourClasses(t);
  t.Press(kEnter);
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(Total(t, 20), "      7.20");
  EXPECT_EQ(Total(t, 21), "     77.20");
  EXPECT_EQ(t.Row(23), Row80("  <Enter> continuar   <C> cancelar   <ESC> regresar"));
}

TEST(CaptureTotals, TheBlankClassDoesNotChangeTheLinesAfterIt) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1020005", "1", "10");  // blank class: 1.60
  TypeLine(s, "1010003", "10", "1");  // class 2: 0.80
  s.Press(kEnter).Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(Total(s, 20), "      2.40");
}

TEST(CaptureTotals, K01TakesTheChosenTableWhateverTheClasses) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("2").Type("D").Type("\r\r\r");  // table 2 (8 %), dollars
  TypeFourClasses(s);
  s.Press(kEnter);
  ASSERT_TRUE(s.Start(kK01));
  EXPECT_EQ(Total(s, 19), "     70.00");
  EXPECT_EQ(Total(s, 20), "      5.60");
  EXPECT_EQ(Total(s, 21), "     75.60");
  EXPECT_EQ(s.Text(21, 43, 15), "  1,512.00 M.N.");  // the total at the rate of 20
}

TEST(CaptureTotals, ATypedVatIsTakenAsTyped) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kEnter).Type("16.555\r");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(Total(s, 20), "     16.56");
  EXPECT_EQ(Total(s, 21), "     46.56");
}

// A typed VAT must fit its cell and the tax record: 1E50 would be taken and
// then fail when the tax record is written, after the document number was
// used.
TEST(CaptureTotals, ATypedVatOutsideItsFieldIsRefusedAndAskedAgain) {
  const struct {
    const char* typed;
    bool taken;
    std::string vat_cell;  // after the prompt, or after the message's key
  } cases[] = {
      {"1E50\r", false, "4.80      "},      // offered again as computed
      {"10000000\r", false, "4.80      "},
      {"-1000000\r", false, "4.80      "},
      {"9999999.99", true, "9999999.99"},
      {"-999999.99", true, "-999999.99"},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    TypeHeader(s);
    TypeLine(s, "1010002", "10", "3");
    s.Press(kEnter).Type(c.typed);
    ASSERT_TRUE(s.Start(kK00));
    if (c.taken) {
      EXPECT_EQ(s.Row(23), Row80("  <Enter> continuar   <C> cancelar   <ESC> regresar")) << c.typed;
      EXPECT_EQ(Total(s, 20), c.vat_cell) << c.typed;
      continue;
    }
    EXPECT_EQ(s.Row(23), Row80(" Invalido...")) << c.typed;
    HeadlessSession t(f.inst);
    TypeHeader(t);
    TypeLine(t, "1010002", "10", "3");
    t.Press(kEnter).Type(c.typed).Press(kEnter);
    ASSERT_TRUE(t.Start(kK00));
    EXPECT_EQ(t.Row(23), kVatHelp) << c.typed;
    EXPECT_EQ(Total(t, 20), c.vat_cell) << c.typed;
    EXPECT_EQ(t.AttrAt(20, 70), kInput) << c.typed;
  }
}

// 999999.99 at 10 is 9,999,999.90, with its VAT of 16 % a total of twelve
// characters in a cell of ten at column 70: the cell shows the overflow form
// as far as column 80 and the row below keeps what it had.
TEST(CaptureTotals, AnOverflowingTotalStaysInItsRow) {
  Fixture f;
  auto type_to_total = [&](HeadlessSession& s, std::string_view quantity) {
    TypeHeader(s);
    s.Type("1010002").Type(quantity).Type("10\r");
    s.Press(kEnter).Press(kEnter);  // the lines end; the VAT as offered
  };
  HeadlessSession small(f.inst);
  type_to_total(small, "1\r");
  ASSERT_TRUE(small.Start(kK00));
  HeadlessSession s(f.inst);
  type_to_total(s, "999999.99");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(Total(s, 19), "9999999.90");
  EXPECT_EQ(s.Text(21, 70, 11), "%11599999.8");
  EXPECT_EQ(s.Row(22), small.Row(22));
}

TEST(CaptureTotals, EscAtTheVatGoesBackToTheLineWhereTheLinesEnded) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kEnter).Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kItemHelp);
  EXPECT_EQ(s.AttrAt(7, 2), kInput);  // line 2
  for (int row : {19, 20, 21}) EXPECT_EQ(Total(s, row), Blanks(10)) << row;
}

TEST(CaptureTotals, BackFromTheTotalsAfterLineTwentyFourResumesAtLineTwentyFour) {
  Fixture f;
  f.SetOptions("1");
  HeadlessSession s(f.inst);
  TypeHeader(s);
  for (int i = 0; i < 24; ++i) s.Type("1010002");
  s.Press(kEnter).Press(kEsc);  // the VAT kept, Esc at continue/cancel/back
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kItemHelp);
  EXPECT_EQ(s.AttrAt(17, 2), kInput);  // line 24, the last row of page 2
  EXPECT_EQ(s.Text(17, 2, 7), "1010002");
}

TEST(CaptureTotals, NoAmountAtAllAsksForAQuantity) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("C\r").Type("FLETE\r").Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), Row80(" Indicar cantidad diferente a 0"));
  HeadlessSession t(f.inst);
  TypeHeader(t);
  t.Type("C\r").Type("FLETE\r").Press(kEnter).Press(kEnter);
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Row(23), kItemHelp);  // back on line 2
  EXPECT_EQ(t.AttrAt(7, 2), kInput);
}

TEST(CaptureTotals, CAtContinueStartsANewDocument) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kEnter).Press(kEnter).Type("c");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kWarehouseHelp);
}

// Lines of groups 01, 02 and 03 and a concept line with an amount: class 1
// gets 30, class 3 gets 20, class 2 (not in use) 10 and class 10 the
// concept's 5.
void TypeGroups(HeadlessSession& s) {
  TypeLine(s, "1010002", "10", "3");   // group 01: 30.00
  TypeLine(s, "1020005", "1", "10");   // group 02: 10.00
  TypeLine(s, "1030004", "2", "10");   // group 03: 20.00
  TypeLine(s, "1010003", "5", "1");    // 5.00, then made a concept line:
  s.Press(kUp).Type("C\r").Type("FLETE\r");
  s.Press(kEnter).Press(kEnter).Press(kEnter);  // end, VAT, continue
}

TEST(CaptureTotals, TheClassScreenWithItsPrefill) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeGroups(s);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(8), Row80(" Factura      123           Fecha  15-Mar-24       ┌─ Importes por clase ─────┐"));
  EXPECT_EQ(s.Row(10), Row80(" Proveedor      1  FERRETERA DEL BAJIO             │  Clase  2            0.00│"));
  EXPECT_EQ(s.Row(12), Row80(" Importe        65.00                              │  Clase  4            0.00│"));
  EXPECT_EQ(s.AttrAt(12, 2), kShadow);
  EXPECT_EQ(s.Text(14, 2, 11), Blanks(11));  // the other labels hidden
  EXPECT_EQ(s.AttrAt(14, 2), Attr(7, 7));
  // Class 1 is asked first, with its amount.
  EXPECT_EQ(s.Text(9, 67, 12), "  30.00     ");
  EXPECT_EQ(s.AttrAt(9, 69), kInput);
  EXPECT_EQ(s.Text(11, 67, 12), "       20.00");
  // Class 2 is not in use: its 10.00 went to the default subcategory 10,
  // with the concept's 5.00.
  EXPECT_EQ(s.Text(10, 67, 12), "        0.00");
  EXPECT_EQ(s.Text(18, 67, 12), "       15.00");
  EXPECT_EQ(s.Row(23), kClassHelp);
}

TEST(CaptureTotals, AClassNotInUseGoesToTheFirstClassInUseWhenTheDefaultIsNotInUse) {
  Fixture f;
  f.SetOptions("0005");  // default subcategory 5, not in use
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeGroups(s);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(9, 67, 12), "  40.00     ");  // class 1: 30 + the 10 of class 2
  EXPECT_EQ(s.Text(18, 67, 12), "        5.00");
}

TEST(CaptureTotals, ClassesThatDoNotAddUp) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeGroups(s);
  s.Type("31\r").Press(kEnter).Press(kEnter);  // class 1 raised by 1
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), Row80(" Importes diferentes, verifique..."));
  EXPECT_EQ(s.AttrAt(23, 36), kInput);
  EXPECT_EQ(s.Text(20, 67, 12), "       66.00");

  HeadlessSession t(f.inst);
  TypeHeader(t);
  TypeGroups(t);
  t.Type("31\r").Press(kEnter).Press(kEnter).Press(kEnter);
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Row(23), kClassHelp);
  EXPECT_EQ(t.AttrAt(18, 69), kInput);  // the last class in use again
}

// A class amount must fit its cell and the document's class field.
TEST(CaptureTotals, ATypedClassAmountOutsideItsFieldIsRefusedAndAskedAgain) {
  for (const char* typed : {"1E50\r", "-1E50\r", "10000000\r", "-1000000\r"}) {
    Fixture f;
    HeadlessSession s(f.inst);
    TypeHeader(s);
    TypeGroups(s);
    s.Type(typed);  // at class 1
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Row(23), Row80(" Invalido...")) << typed;
    HeadlessSession t(f.inst);
    TypeHeader(t);
    TypeGroups(t);
    t.Type(typed).Press(kEnter);
    ASSERT_TRUE(t.Start(kK00));
    EXPECT_EQ(t.Row(23), kClassHelp) << typed;
    EXPECT_EQ(t.Text(9, 67, 12), "  30.00     ") << typed;  // class 1 again, with its amount
    EXPECT_EQ(t.AttrAt(9, 69), kInput) << typed;
  }
  // The largest amount the field holds is taken (and the sum then differs).
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeGroups(s);
  s.Type("9999999.99").Press(kEnter).Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(9, 67, 12), "9,999,999.99");
  EXPECT_EQ(s.Row(23), Row80(" Importes diferentes, verifique..."));
}

TEST(CaptureTotals, EscAtALaterClassGoesToThePreviousOneInUse) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeGroups(s);
  s.Press(kEnter).Press(kEsc);  // at class 3
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.AttrAt(9, 69), kInput);
  EXPECT_EQ(s.Text(11, 67, 12), "       20.00");
}

TEST(CaptureTotals, EscAtTheFirstClassGoesBackToLineOneOnAFreshScreen) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeGroups(s);
  s.Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kItemHelp);
  EXPECT_EQ(s.AttrAt(6, 2), kInput);
  EXPECT_EQ(s.Text(6, 2, 7), "1010002");
  EXPECT_EQ(s.Text(9, 2, 7), "C      ");
  EXPECT_EQ(s.Text(9, 10, 5), "FLETE");
}

TEST(CaptureTotals, AllClassesLeftAtZeroGiveTheSubtotalToTheDefaultSubcategory) {
  const struct {
    const char* options;
    int row;  // of the class that takes it
  } cases[] = {{"0000", 18}, {"000 ", 18}, {"000X", 18}, {"0003", 11}};
  for (const auto& c : cases) {
    Fixture f;
    f.SetOptions(c.options);
    HeadlessSession s(f.inst);
    TypeHeader(s);
    TypeLine(s, "1010002", "10", "3");
    s.Press(kEnter).Press(kEnter).Press(kEnter);
    s.Type("0\r").Press(kEnter).Press(kEnter);  // class 1 emptied, 3 and 10 are 0
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Text(c.row, 67, 12), "       30.00") << c.options;
    EXPECT_EQ(s.Text(9, 67, 12), "        0.00") << c.options;
    EXPECT_EQ(s.Text(20, 67, 12), "       30.00") << c.options;
    EXPECT_EQ(s.Row(23), kChoice) << c.options;
  }
}

TEST(CaptureTotals, TheChoiceRefusesAnyOtherKey) {
  for (const char* key : {"i", "r", "c", "X", "\r"}) {
    Fixture f;
    HeadlessSession s(f.inst);
    TypeHeader(s);
    TypeLine(s, "1010002", "10", "3");
    ToTheChoice(s);
    s.Type(key);
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Row(23), Row80(" Invalido...")) << key;
    HeadlessSession t(f.inst);
    TypeHeader(t);
    TypeLine(t, "1010002", "10", "3");
    ToTheChoice(t);
    t.Type(key).Press(kEnter);
    ASSERT_TRUE(t.Start(kK00));
    EXPECT_EQ(t.Row(23), kChoice) << key;
  }
}

TEST(CaptureTotals, EscAtTheChoiceAsksTheLastClassAgain) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kEnter).Press(kEnter).Press(kEnter).Press(kEnter).Press(kEnter).Press(kEnter).Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kClassHelp);
  EXPECT_EQ(s.AttrAt(18, 69), kInput);
}

TEST(CaptureTotals, CancelAtTheChoiceLeavesEveryFileAsItWas) {
  for (std::string_view build : {kK00, kK01, kK02, kK03}) {
    Fixture f;
    HeadlessSession s(f.inst);
    const auto before = AllFiles(f.inst.dir());
    TypeHeader(s, build == kK02 ? "20" : "");
    if (build == kK01) s.Type("\r\r\r\r\r");
    TypeLine(s, "1010002", "10", "3");
    ToTheChoice(s);
    s.Type("C");
    s.Press(kEsc);  // and leave at the next warehouse prompt
    ASSERT_TRUE(s.Start(build));
    EXPECT_FALSE(s.script_ended()) << build;
    EXPECT_EQ(ChangedFiles(before, AllFiles(f.inst.dir())), std::vector<std::string>{}) << build;
  }
}

// --- What the final choice hands to registering --------------------------------

// Registers the document the keys typed with "R" and leaves the program.
void Register(HeadlessSession& s, std::string_view build) {
  s.Type("R").Press(kEsc);
  ASSERT_TRUE(s.Start(build));
  EXPECT_FALSE(s.script_ended());
}

TEST(CaptureTotals, RegisteredClassAmountsAddUpToTheSubtotal) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeGroups(s);
  s.Press(kEnter).Press(kEnter).Press(kEnter);
  Register(s, kK00);
  const PurchaseDocument d = f.company.Document(1);
  EXPECT_EQ(d.class_amounts[0].get(), 30);
  EXPECT_EQ(d.class_amounts[1].get(), 0);  // not in use
  EXPECT_EQ(d.class_amounts[2].get(), 20);
  EXPECT_EQ(d.class_amounts[9].get(), 15);
  EXPECT_EQ(d.Subtotal(), 65);
}

TEST(CaptureTotals, ATypedVatIsRegisteredAsTyped) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kEnter).Type("16.555\r").Press(kEnter).Press(kEnter).Press(kEnter).Press(kEnter);
  Register(s, kK00);
  EXPECT_EQ(f.company.DocumentTax(1), 16.555);
}

// Eleven lines of 99999 at 99.99: a subtotal of 109,987,900.11 and a VAT
// of 17,598,064.00, each wider than its cell. Enter keeps the VAT and the
// class prefilled from the lines, as computed, and the invoice is
// registered with them.
TEST(CaptureTotals, EnterKeepsAComputedVatAndClassWiderThanTheirCells) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  for (int i = 0; i < 11; ++i) TypeLine(s, "1010002", "99999", "99.99");
  ToTheChoice(s);
  Register(s, kK00);
  ASSERT_EQ(f.company.LastDocumentNumber(), 1) << s.Dump();
  const PurchaseDocument d = f.company.Document(1);
  EXPECT_TRUE(d.IsRegistered());
  EXPECT_EQ(f.company.DocumentTax(1), 17598064);
  EXPECT_EQ(d.class_amounts[0].get(), 109987900.11);
  for (std::size_t k = 1; k < d.class_amounts.size(); ++k) EXPECT_EQ(d.class_amounts[k].get(), 0) << k + 1;
  EXPECT_EQ(f.company.Supplier(1).monthly_purchases[2].get(), 109987900.11);
}

TEST(CaptureTotals, ALineLeftWithoutCostMovesWithAnAmountOfZero) {
  // TUERCA's offered 1.25 erased: a cost of 0. Back on the line, its code,
  // quantity and empty cost accepted as they are: the line amount follows
  // that cost, not the item's last one.
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");  // 30.00, so the document has a subtotal
  s.Type("1010003").Type("4\r").Press(kEnd).Press(kBackspace, 6).Press(kEnter);
  s.Press(kUp).Press(kEnter).Press(kEnter).Press(kEnter);
  ToTheChoice(s);
  Register(s, kK00);
  const std::vector<std::uint8_t> bytes = s.Record("F:CDX001.ALM", sizeof(StockMovement), 2);
  StockMovement m;
  std::memcpy(&m, bytes.data(), sizeof m);
  EXPECT_EQ(m.item_code.str(), "1010003");
  EXPECT_EQ(m.quantity.get(), 4);
  EXPECT_EQ(m.unit_cost.get(), 0);
  EXPECT_EQ(m.amount.get(), 0);  // not 4 x 1.25
}

TEST(CaptureTotals, LineAmountsByBuild) {
  const struct {
    std::string_view build;
    double amount;  // of 2 x 3.00 at the rate of 20
  } cases[] = {{kK00, 120}, {kK02, 2400}, {kK01, 6}};
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    TypeHeader(s, c.build == kK02 ? "20" : "");
    if (c.build == kK01) s.Type("\r").Type("D").Type("\r\r\r");
    TypeLine(s, "1010002", "2", "3");
    ToTheChoice(s);
    Register(s, c.build);
    const std::vector<std::uint8_t> bytes = s.Record("F:CDX001.ALM", sizeof(StockMovement), 1);
    StockMovement m;
    std::memcpy(&m, bytes.data(), sizeof m);
    EXPECT_EQ(m.amount.get(), c.amount) << c.build;
  }
}

// K01COM holds the amounts in dollars and writes the classes in pesos: each
// class amount typed on the class screen times the rate, and the whole
// subtotal to the default subcategory when every class is left at 0.
TEST(CaptureTotals, K01WritesTheClassAmountsTimesTheRate) {
  const struct {
    const char* name;
    const char* classes;  // typed at classes 1, 3 and 10
    std::array<double, kSubcategoryCount> written;
  } cases[] = {
      {"Typed", "20\r10\r\r", {400, 0, 200, 0, 0, 0, 0, 0, 0, 0}},
      {"AllZero", "0\r\r\r", {0, 0, 0, 0, 0, 0, 0, 0, 0, 600}},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    TypeHeader(s);                         // the company's rate of 20
    s.Type("\r").Type("D").Type("\r\r\r");  // VAT table 1, dollars
    TypeLine(s, "1010002", "10", "3");     // 30 dollars, prefilled in class 1
    s.Press(kEnter, 3);                    // end of lines, VAT, continue
    s.Type(c.classes);
    Register(s, kK01);
    const PurchaseDocument d = f.company.Document(1);
    for (std::size_t k = 0; k < c.written.size(); ++k) {
      EXPECT_EQ(d.class_amounts[k].get(), c.written[k]) << c.name << " class " << k + 1;
    }
    EXPECT_EQ(d.exchange_rate.get(), 20) << c.name;
    EXPECT_EQ(d.Subtotal(), 600) << c.name;
  }
}

}  // namespace
}  // namespace compras::capture_test
