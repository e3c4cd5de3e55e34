// The order's totals and its final choice: the VAT by the items' classes,
// the refusal of an empty order, the ways back to the lines, and what a
// cancelled order leaves.
#include <gtest/gtest.h>

#include "common/records/company_record.h"
#include "testkit/capture_test_support.h"

namespace compras::capture_test {
namespace {

constexpr std::string_view kOrd = "\\ZORCOM2\\ORDCOM";

const std::string kChoiceRow = Row80(" (I)mprimir   (C)ancelar");
const std::string kInvalid = Row80(" Invalido...                   ");

// Warehouse 1, the drawn number, the working date, supplier 1 as it is,
// special tax SI, no discount, reference NO, continue.
void TypeOrderHeader(HeadlessSession& s) {
  s.Press(kEnter).Press(kEnter).Type("240315").Type("1").Press(kEnter).Press(kEnter);
  s.Press(kEnter).Press(kEnter).Press(kEnter).Press(kEnter);
}

// One line of each VAT class: 1 (16 %), 2 (8 %), 3 (0 %, though the third
// rate stored is 5) and a blank class (rate 1), 100.00 each.
void TypeFourClasses(HeadlessSession& s) {
  TypeLine(s, "1010002", "10", "10");
  TypeLine(s, "1010003", "10", "10");
  TypeLine(s, "1030004", "1", "100");
  TypeLine(s, "1020005", "1", "100");
}

TEST(OrderTotals, VatByTheItemsClassesWithTheThirdRateAtZero) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeOrderHeader(s);
  TypeFourClasses(s);
  s.Press(kEnter);  // the empty line: the totals
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Row(23), kVatHelp);
  EXPECT_EQ(s.Text(19, 70, 10), "    400.00");
  EXPECT_EQ(s.Text(2, 65, 15), "FACTURA       1");  // the order's number
  HeadlessSession t(f.inst);
  TypeOrderHeader(t);
  TypeFourClasses(t);
  t.Press(kEnter).Press(kEnter);  // the VAT as offered
  ASSERT_TRUE(t.Start(kOrd));
  EXPECT_EQ(t.Text(20, 70, 10), "     40.00");
  EXPECT_EQ(t.Text(21, 70, 10), "    440.00");
  EXPECT_EQ(t.Row(23), kChoiceRow);
  EXPECT_EQ(t.AttrAt(23, 26), kInput);
}

// A concept typed over an item line keeps the line's amount, which counts
// in the subtotal; a concept's code of seven characters is no item: no VAT.
TEST(OrderTotals, AConceptOfSevenCharactersGetsNoVat) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeOrderHeader(s);
  TypeLine(s, "1010002", "1", "100");
  s.Press(kUp).Type("CFLETES").Type("FLETES").Press(kEnter);
  TypeLine(s, "1010003", "1", "100");
  s.Press(kEnter).Press(kEnter);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Text(19, 70, 10), "    200.00");
  EXPECT_EQ(s.Text(20, 70, 10), "      8.00");  // TUERCA's 8 % alone
  EXPECT_EQ(s.Row(23), kChoiceRow);
}

TEST(OrderTotals, ATypedVatIsTakenAsTyped) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeOrderHeader(s);
  TypeLine(s, "1010002", "1", "100");
  s.Press(kEnter).Type("16.555").Press(kEnter);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Text(21, 70, 10), "    116.56");  // shown to the cent, kept unrounded
  EXPECT_EQ(s.Row(23), kChoiceRow);
}

TEST(OrderTotals, AnOrderWithoutAmountsIsRefusedAndTheLinesGoOn) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeOrderHeader(s);
  s.Press(kEnter);  // no line at all
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Row(23), Row80(" Indicar cantidad diferente a 0"));
  HeadlessSession t(f.inst);
  TypeOrderHeader(t);
  t.Press(kEnter).Press(kEnter);  // the message's key
  ASSERT_TRUE(t.Start(kOrd));
  EXPECT_EQ(t.Row(23), kItemHelp);
}

TEST(OrderTotals, TheChoice) {
  const struct {
    const char* name;
    std::vector<Key> keys;
    std::string row23;
    std::string total_cell;  // 21,70 afterwards
  } cases[] = {
      {"Esc: back to the last line, the totals blanked", {kEsc}, kItemHelp, Blanks(10)},
      {"a wrong key", {'X'}, kInvalid, "    116.00"},
      {"a wrong key, then the choice again", {'X', kEnter}, kChoiceRow, "    116.00"},
      {"Esc at the VAT: back to the last line", {}, kItemHelp, Blanks(10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    HeadlessSession s(f.inst);
    TypeOrderHeader(s);
    TypeLine(s, "1010002", "1", "100");
    s.Press(kEnter);
    if (c.keys.empty()) {
      s.Press(kEsc);
    } else {
      s.Press(kEnter);
      for (Key k : c.keys) s.Press(k);
    }
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), c.row23);
    EXPECT_EQ(s.Text(21, 70, 10), c.total_cell);
  }
}

TEST(OrderTotals, BackFromTheTotalsTheLinesGoOnFromTheLastOne) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeOrderHeader(s);
  TypeLine(s, "1010002", "1", "100");
  s.Press(kEnter).Press(kEnter).Press(kEsc);  // the choice, and back
  TypeLine(s, "1010003", "1", "100");          // line 2
  s.Press(kEnter).Press(kEnter);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Text(19, 70, 10), "    200.00");
  EXPECT_EQ(s.Text(20, 70, 10), "     24.00");
  EXPECT_EQ(s.Row(23), kChoiceRow);
}

TEST(OrderTotals, CancellingLeavesEveryFileButTheFolio) {
  const struct {
    const char* name;
    std::function<void(HeadlessSession&)> keys;
  } cases[] = {
      {"at the continue prompt",
       [](HeadlessSession& s) {
         s.Press(kEnter).Press(kEnter).Type("240315").Type("1").Press(kEnter).Press(kEnter);
         s.Press(kEnter).Press(kEnter).Press(kEnter).Type("C");
       }},
      {"at the choice",
       [](HeadlessSession& s) {
         TypeOrderHeader(s);
         TypeLine(s, "1010002", "1", "100");
         s.Press(kEnter).Press(kEnter).Type("C");
       }},
      {"with Up at the first line",
       [](HeadlessSession& s) {
         TypeOrderHeader(s);
         s.Press(kUp);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    HeadlessSession s(f.inst);
    const auto before = AllFiles(f.inst.dir());
    c.keys(s);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), kWarehouseHelp);  // a new order
    EXPECT_EQ(s.Text(8, 14, 6), Blanks(6));
    EXPECT_EQ(ChangedFiles(before, AllFiles(f.inst.dir())), std::vector<std::string>{"FOLPED.ALM"});
    EXPECT_TRUE(s.PrintJobs().empty());
  }
}

}  // namespace
}  // namespace compras::capture_test
