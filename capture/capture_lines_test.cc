// The line entry: item and concept lines, the stock and the import mark,
// the options that skip prompts, costs in each build's currency, and the
// two pages of lines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "testkit/capture_test_support.h"

namespace compras::capture_test {
namespace {

const std::string kDescriptionHelp = Row80("  Descripción del insumo o concepto.");

std::string Cell(std::string_view text, int width) {
  std::string cell(text);
  return cell + Blanks(width - static_cast<int>(Utf8ToCp437(cell).size()));
}

// A line row of the lines screen, on the grid the inventory painter draws.
std::string LineRow(std::string_view code, std::string_view description, std::string_view unit = "",
                    std::string_view quantity = "", std::string_view cost = "", std::string_view extension = "") {
  return " " + Cell(code, 7) + "│" + Cell(description, 33) + "│" + Cell(unit, 4) + "│" + Cell(quantity, 9) + "│" +
         Cell(cost, 10) + "│" + Cell(extension, 10) + " ";
}
std::string EmptyLineRow() { return LineRow("", ""); }

TEST(CaptureLines, AnItemLineWithQuantityAndCost) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("1010002", "TORNILLO", "PZA", "    10.00", "    3.0000", "     30.00"));
  EXPECT_EQ(s.Row(7), EmptyLineRow());
  EXPECT_EQ(s.Row(5), " Insumo─┬Descripción──────────────────────┬Unid┬Cantidad─┬Unitario──┬─Extensión ");
  EXPECT_EQ(s.Row(23), kItemHelp);
  EXPECT_EQ(s.AttrAt(7, 2), kInput);  // line 2 is being typed
}

TEST(CaptureLines, TheStockOfTheReceivingWarehouseWhileTheQuantityIsAsked) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("1020005");  // CLAVO: 7 in warehouse 1, offered at its last cost
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("1020005", "CLAVO                           «", "PZA", "", "    4.0000", "      7.00"));
  EXPECT_EQ(s.Text(5, 70, 10), "Existencia");
  EXPECT_EQ(s.AttrAt(5, 70), kShadow);
  EXPECT_EQ(s.AttrAt(6, 75), kShadow);
  EXPECT_EQ(s.Row(23), kQuantityHelp);
}

TEST(CaptureLines, TheStockOfWarehouseTwoForTheWorkingMonth) {
  // Other warehouses and months hold other figures, so a stock read from
  // the wrong place in the accumulators shows.
  Fixture f;
  f.company.UpdateAccumulators("1010003", [](ItemAccumulators& a) {
    a.Opening(2, 3).set(5);
    a.Entries(2, 3).set(3);
    a.Exits(2, 3).set(1);
    a.Opening(1, 3).set(100);
    a.Opening(3, 3).set(300);
    a.Opening(2, 2).set(20);
    a.Opening(2, 4).set(40);
    a.Entries(2, 4).set(4);
  });
  HeadlessSession s(f.inst);
  s.Type("2").Type("123\r").Type("240315").Type("1\r").Press(kEnter, 3);  // warehouse 2
  s.Type("1010003");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(6, 70, 10), "      7.00");
  EXPECT_EQ(s.Row(23), kQuantityHelp);
}

TEST(CaptureLines, StockNotTrackedShowsZero) {
  Fixture f;
  f.company.UpdateAccumulators("1020005", [](ItemAccumulators& a) { a.Opening(1, 3).set(-999); });
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("1020005");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(6, 70, 10), "      0.00");
}

TEST(CaptureLines, TheImportMarkOnlyForAnItemLackingImportData) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "1", "1");  // full import data
  TypeLine(s, "1010003", "1", "1");  // none
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(6, 42, 1), " ");
  EXPECT_EQ(s.Text(7, 42, 1), "«");
}

TEST(CaptureLines, AnItemLackingOneImportFieldIsMarked) {
  Fixture f;
  f.company.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.customs_office.Blank(); });
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("1010002");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(6, 42, 1), "«");
}

TEST(CaptureLines, CodesThatAreNotItems) {
  const struct {
    const char* code;
    std::string message;
  } cases[] = {
      {"1010001", Row80(" Invalido...")},   // a group's title
      {"4010002", Row80(" Invalido...")},   // no such type
      {"1010009", Row80(" No existe...")},  // a free slot
      {"12\r", Row80(" Invalido...")},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    TypeHeader(s);
    s.Type(c.code);
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Row(23), c.message) << c.code;
  }
}

TEST(CaptureLines, OptionOneTakesQuantityOneAndTheLastCostWithoutPrompts) {
  Fixture f;
  f.SetOptions("1");
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("1010002");  // no prompt follows: the next line is asked
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("1010002", "TORNILLO", "PZA", "     1.00", "    2.5000", "      2.50"));
  EXPECT_EQ(s.Row(23), kItemHelp);
  EXPECT_EQ(s.AttrAt(7, 2), kInput);
}

TEST(CaptureLines, OptionOneStillAsksTheCostOfTheFiveCodes) {
  InstallOptions o = CaptureOptions();
  o.dims.items[1] = 600;  // so that codes 1030495 to 1030501 exist
  Fixture f(o);
  f.SetOptions("1");
  for (const char* code : {"1030495", "1030496", "1030500", "1030501"}) {
    f.company.PutItem({.code = code, .name = "CARGO", .price = 1});
  }
  for (const auto& [code, asks] : {std::pair{"1030495", false}, std::pair{"1030496", true},
                                   std::pair{"1030500", true}, std::pair{"1030501", false}}) {
    HeadlessSession s(f.inst);
    TypeHeader(s);
    s.Type(code);
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Row(23), asks ? kCostHelp : kItemHelp) << code;
  }
  // Esc at that cost goes to the quantity, asked although option 1 skips it.
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("1030496").Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kQuantityHelp);
}

// A quantity, a unit cost or an extension beyond what its field holds: a
// beep, and the value is asked again (the quantity and the cost from 0; the
// cost, for an extension, with the cost that made it).
TEST(CaptureLines, ValuesBeyondTheirFieldsBeepAndAreAskedAgain) {
  const struct {
    const char* name;
    std::string_view build;
    const char* keys;  // after the code of TORNILLO
    int beeps;
    std::string help;
    int col;  // of the cell shown
    std::string cell;
  } cases[] = {
      {"QuantityAbove", kK00, "1000000\r", 1, kQuantityHelp, 49, Blanks(9)},
      {"QuantityBelow", kK00, "-100000\r", 1, kQuantityHelp, 49, Blanks(9)},
      {"QuantityAtTheTop", kK00, "999999.99", 0, kCostHelp, 49, "999999.99"},
      {"QuantityAtTheBottom", kK00, "-99999.99", 0, kCostHelp, 49, "-99999.99"},
      {"CostAbove", kK00, "2\r100000\r", 1, kCostHelp, 59, Blanks(10)},
      {"CostBelow", kK00, "2\r-10000\r", 1, kCostHelp, 59, Blanks(10)},
      {"CostAboveOnceTimesTheRate", kK02, "2\r5000\r", 1, kCostHelp, 59, Blanks(10)},
      {"CostAtTheTop", kK00, "1\r99999.9999", 0, kItemHelp, 59, "99999.9999"},
      {"ExtensionAbove", kK00, "999999\r99999\r", 1, kCostHelp, 59, "99999.0000"},
      {"ExtensionBelow", kK00, "-99999\r99999\r", 1, kCostHelp, 59, "99999.0000"},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    TypeHeader(s, c.build == kK02 ? "20" : "");
    s.Type("1010002").Type(c.keys);
    ASSERT_TRUE(s.Start(c.build)) << c.name;
    EXPECT_EQ(s.screen().beep_count(), c.beeps) << c.name;
    EXPECT_EQ(s.Row(23), c.help) << c.name;
    EXPECT_EQ(s.Text(6, c.col, static_cast<int>(c.cell.size())), c.cell) << c.name;
  }
}

// Option 1 with the codes that ask the cost (up to 1030500) and MOTOR, a
// plain item whose last cost of 99,999 times a large quantity passes the
// extension's field.
Fixture ForcedCostFixture() {
  InstallOptions o = CaptureOptions();
  o.dims.items[1] = 600;
  Fixture f(o);
  f.SetOptions("1");
  f.company.PutItem({.code = "1030496", .name = "CARGO", .price = 1});
  f.company.PutItem({.code = "1010004", .name = "MOTOR", .price = 99999});
  return f;
}

// The quantity 999,999 on line 1, typed through a code that asks the cost
// (Esc at its cost asks the quantity); the line ends at a cost of 1.
void TypeLargeQuantityLine(HeadlessSession& s) {
  s.Type("1030496").Press(kEsc).Type("999999\r").Type("1\r");
}

TEST(CaptureLines, AnExtensionBeyondItsFieldAsksTheCostEvenUnderOptionOne) {
  // Back on line 1, MOTOR over the line keeps its quantity and takes its
  // last cost: 99,999 x 999,999 does not fit, and option 1 would skip the
  // cost for ever.
  Fixture f = ForcedCostFixture();
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLargeQuantityLine(s);
  s.Press(kUp).Type("1010004");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kCostHelp);
  EXPECT_EQ(s.screen().beep_count(), 1);

  HeadlessSession t(f.inst);
  TypeHeader(t);
  TypeLargeQuantityLine(t);
  t.Press(kUp).Type("1010004").Type("2\r");  // a cost that fits
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Row(6), LineRow("1010004", "MOTOR                           «", "PZA", "999999.00", "    2.0000", "1999998.00"));
  EXPECT_EQ(t.AttrAt(7, 2), kInput);
}

// The cost forced by an extension beyond its field belongs to that item
// alone: neither the next code typed on the line nor a new document asks it
// under option 1.
TEST(CaptureLines, AForcedCostDoesNotOutliveItsItem) {
  const struct {
    const char* name;
    bool new_document;
  } cases[] = {{"NextCodeOnTheLine", false}, {"NewDocument", true}};
  for (const auto& c : cases) {
    Fixture f = ForcedCostFixture();
    HeadlessSession s(f.inst);
    TypeHeader(s);
    // 99,999 x 999,999 does not fit: the cost is forced, then Esc, Esc.
    s.Type("1030496").Press(kEsc).Type("999999\r").Type("99999\r").Press(kEsc).Press(kEsc);
    if (c.new_document) {
      s.Press(kUp);  // at line 1: a new document
      TypeHeader(s);
    }
    s.Type("1010002");  // TORNILLO: option 1 asks nothing
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Row(23), kItemHelp) << c.name;
    EXPECT_EQ(s.AttrAt(7, 2), kInput) << c.name;  // line 2
  }
}

TEST(CaptureLines, EscAtTheCostGoesToTheQuantityAndEscThereToTheCode) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("1010002").Type("5\r").Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kQuantityHelp);
  HeadlessSession t(f.inst);
  TypeHeader(t);
  t.Type("1010002").Type("5\r").Press(kEsc).Press(kEsc);
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Row(23), kItemHelp);
  EXPECT_EQ(t.Text(6, 49, 9), "     5.00");
}

// The unit cost typed, by build: the rate, the special tax, the discount.
TEST(CaptureLines, TheCostTypedInEachBuild) {
  const struct {
    const char* name;
    std::string_view build;
    const char* special_tax;  // "" (SI) or "NO"
    const char* discount;
    const char* currency;  // K01COM: "" (P) or "D"
    const char* rate;      // typed; "" takes the one offered
    const char* code;
    const char* cost;
    std::string cost_cell;
    std::string extension_cell;  // quantity 2
  } cases[] = {
      {"PesosAsTyped", kK00, "", "", "", "", "1010002", "100", "  100.0000", "    200.00"},
      {"Discount", kK00, "", "10", "", "", "1010002", "100", "   90.0000", "    180.00"},
      {"NegativeDiscountRaises", kK00, "", "-10", "", "", "1010002", "100", "  110.0000", "    220.00"},
      {"DiscountAbove100", kK00, "", "150", "", "", "1010002", "100", "  -50.0000", "   -100.00"},
      {"SpecialTaxAdded", kK00, "NO", "", "", "", "1030004", "100", "  125.0000", "    250.00"},
      {"SpecialTaxAndDiscount", kK00, "NO", "10", "", "", "1030004", "100", "  112.5000", "    225.00"},
      {"SpecialTaxIncluded", kK00, "", "", "", "", "1030004", "100", "  100.0000", "    200.00"},
      {"NoSpecialTaxClass", kK00, "NO", "", "", "", "1010002", "100", "  100.0000", "    200.00"},
      {"DollarsTimesTheRate", kK02, "", "", "", "20", "1010002", "5", "  100.0000", "    200.00"},
      {"DollarsTimesTheRateThenDiscount", kK02, "", "10", "", "20", "1010002", "5", "   90.0000", "    180.00"},
      {"ImportInPesosHeldInDollars", kK01, "", "", "", "", "1010002", "100", "    5.0000", "     10.00"},
      {"ImportInDollars", kK01, "", "", "D", "", "1010002", "100", "  100.0000", "    200.00"},
      // A negative rate is kept as typed, and the costs follow it.
      {"ImportInPesosAtANegativeRate", kK01, "", "", "", "-20", "1010002", "100", "   -5.0000", "    -10.00"},
      {"DollarsTimesANegativeRate", kK02, "", "", "", "-20", "1010002", "5", " -100.0000", "   -200.00"},
      {"ImportRoundedToFourDecimals", kK01, "", "", "D", "", "1010002", "1.23456", "    1.2346", "      2.47"},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    s.Press(kEnter).Type("123\r").Type("240315").Type("1\r");
    s.Type(c.special_tax).Press(kEnter, std::string_view(c.special_tax).empty() ? 1 : 0);
    s.Type(c.discount).Press(kEnter);
    s.Type(c.rate).Press(kEnter);  // K02COM offers no rate at a new document, the others the company's 20
    if (c.build == kK01) s.Type("\r").Type(c.currency).Press(kEnter, std::string_view(c.currency).empty() ? 1 : 0).Type("\r\r\r");
    s.Type(c.code).Type("2\r").Type(c.cost).Press(kEnter);
    ASSERT_TRUE(s.Start(c.build)) << c.name;
    EXPECT_EQ(s.Text(6, 59, 10), c.cost_cell) << c.name;
    EXPECT_EQ(s.Text(6, 70, 10), c.extension_cell) << c.name;
    EXPECT_EQ(s.Row(23), kItemHelp) << c.name;
  }
}

TEST(CaptureLines, ACostAcceptedAsShownIsNotConvertedAgain) {
  const struct {
    const char* name;
    std::string_view build;
    const char* discount;
    std::string cost_cell;
  } cases[] = {
      {"Discount", kK00, "10", "   90.0000"},
      {"ImportInPesos", kK01, "", "    5.0000"},
      {"DollarsTimesTheRate", kK02, "", "  100.0000"},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    s.Press(kEnter).Type("123\r").Type("240315").Type("1\r").Press(kEnter).Type(c.discount).Press(kEnter);
    if (c.build == kK02) s.Type("20");
    s.Press(kEnter);
    if (c.build == kK01) s.Type("\r\r\r\r\r");
    s.Type("1010002").Type("2\r").Type(c.build == kK02 ? "5" : "100").Press(kEnter);
    s.Press(kUp);                                      // back to line 1
    s.Press(kEnter).Press(kEnter).Press(kEnter);       // code, quantity, cost as shown
    ASSERT_TRUE(s.Start(c.build)) << c.name;
    EXPECT_EQ(s.Text(6, 59, 10), c.cost_cell) << c.name;
    EXPECT_EQ(s.AttrAt(7, 2), kInput) << c.name;  // on line 2 again
  }
}

// K01COM, a purchase in pesos: a typed cost is held in dollars, divided by
// the rate, unless it equals (both to four decimals) the cost the line
// holds already, the one offered or the dollar cost an earlier typing left;
// that one stays as typed. Whatever the line holds is what the document,
// the item, its accumulators and its movement receive.
TEST(CaptureLines, ImportCostInPesosIsDividedOnlyWhenItDiffersFromTheLinesCost) {
  const struct {
    const char* name;
    double offered;        // TORNILLO's last cost, offered at the line
    const char* discount;  // typed at the header
    const char* rate;      // the keys at the rate: "\r" keeps the company's 20; seven figures fill the field
    const char* cost;      // the keys at the cost prompt (quantity 2)
    const char* again;     // typed at the cost once more, back on the line ("": not)
    double stored;
    std::string offered_next;  // at the cost prompt of the next capture
  } cases[] = {
      // 216.3 less 10 % is the offered 194.67.
      {"EqualToTheOfferedAfterTheDiscount", 194.67, "10", "\r", "216.3\r", "", 194.67, "194.6700  "},
      {"EqualToTheOfferedAtAHighRate", 123.4567, "", "9999.99", "123.4567\r", "", 123.4567, "123.4567  "},
      {"TypedTwiceAsTheOffered", 123.4567, "", "9999.99", "123.4567\r", "123.4567\r", 123.4567, "123.4567  "},
      // Both are 123.4567 to four decimals; the line takes the typed cost rounded.
      {"EqualOnceBothAreRounded", 123.45674, "", "\r", "123.45671\r", "", 123.4567, "123.4567  "},
      {"Different", 100, "", "\r", "100.0001\r", "", 100.0001 / 20, "5.0000    "},
      {"DifferentThenTypedAsTheDollarCost", 2.5, "", "\r", "100\r", "5\r", 5, "5.0000    "},
      // A line cost outside -9999.99 to 99999.99 is compared as 0.
      {"PreviousAboveTheRangeCountsAsZero", 99999.996, "", "\r", "99999.996\r", "", 99999.996 / 20, "4999.9998 "},
      {"PreviousBelowTheRangeCountsAsZero", -9999.996, "", "\r", "-9999.996\r", "", -9999.996 / 20, "-499.9998 "},
      // Enter as the first key leaves the cost alone: no discount, no rate.
      {"EnterAsTheFirstKey", 194.67, "10", "\r", "\r", "", 194.67, "194.6700  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.company.UpdateAccumulators("1010002", [&](ItemAccumulators& a) { a.last_unit_cost.set(c.offered); });
    HeadlessSession s(f.inst);
    s.Press(kEnter).Type("123\r").Type("240315").Type("1\r").Press(kEnter);
    s.Type(c.discount).Press(kEnter).Type(c.rate);
    s.Type("\r\r\r\r\r");  // VAT table 1, pesos, no customs data
    s.Type("1010002").Type("2\r").Type(c.cost);
    if (*c.again != '\0') s.Press(kUp).Press(kEnter, 2).Type(c.again);  // code and quantity kept
    ToTheChoice(s);
    s.Type("R").Press(kEsc);
    ASSERT_TRUE(s.Start(kK01));
    ASSERT_FALSE(s.script_ended()) << s.Dump();

    MbfDouble want;
    want.set(c.stored);
    const PurchaseDocument d = f.company.Document(1);
    EXPECT_EQ(d.line_unit_costs[0].bytes, want.bytes) << d.line_unit_costs[0].get();
    EXPECT_EQ(f.company.Item("1010002").purchase_price.bytes, want.bytes);
    EXPECT_EQ(f.company.Accumulators("1010002").last_unit_cost.bytes, want.bytes);
    StockMovement m;
    const std::vector<std::uint8_t> bytes = s.Record("F:CDX001.ALM", sizeof m, 1);
    std::memcpy(&m, bytes.data(), sizeof m);
    EXPECT_EQ(m.unit_cost.bytes, want.bytes);
    EXPECT_EQ(m.amount.get(), 2 * c.stored);

    // The cost offered for the item at a new capture's line, as registered.
    HeadlessSession t(f.inst);
    t.Press(kEnter).Type("124\r").Type("240315").Type("1\r").Press(kEnter, 3).Type("\r\r\r\r\r");
    t.Type("1010002").Type("2\r");
    ASSERT_TRUE(t.Start(kK01));
    EXPECT_EQ(t.Text(6, 59, 10), c.offered_next);
  }
}

TEST(CaptureLines, TheLastCostForAnotherCodeAndTheLinesOwnCostForTheSame) {
  // Line 1: TORNILLO at 3. Back on it, "1010002" edited to "1030002" (BROCHA,
  // last cost 7) and ended with Enter: BROCHA's last cost is offered.
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kUp).Press(kRight, 2).Press(kIns).Type("3").Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("1030002", "BROCHA                          «", "PZA", "10.00", "    7.0000", "      0.00"));
  EXPECT_EQ(s.Row(23), kQuantityHelp);  // the line's quantity offered

  // The same code accepted again keeps the line's own cost.
  HeadlessSession t(f.inst);
  TypeHeader(t);
  TypeLine(t, "1010002", "10", "3");
  t.Press(kUp).Press(kEnter);
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Text(6, 59, 10), "    3.0000");
  // And typed again in full as well.
  HeadlessSession u(f.inst);
  TypeHeader(u);
  TypeLine(u, "1010002", "10", "3");
  u.Press(kUp).Type("1010002");
  ASSERT_TRUE(u.Start(kK00));
  EXPECT_EQ(u.Text(6, 59, 10), "    3.0000");
}

TEST(CaptureLines, AConceptTypedOverAnItemKeepsTheLinesNumbers) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kUp).Type("C\r");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kDescriptionHelp);
  HeadlessSession t(f.inst);
  TypeHeader(t);
  TypeLine(t, "1010002", "10", "3");
  t.Press(kUp).Type("C\r").Type("FLETE\r");
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Row(6), LineRow("C", "FLETE", "PZA", "    10.00", "    3.0000", "     30.00"));
  EXPECT_EQ(t.Row(23), kItemHelp);
  EXPECT_EQ(t.AttrAt(7, 2), kInput);
}

TEST(CaptureLines, AConceptLineHasADescriptionOnly) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("c\r").Type("MANIOBRAS DE DESCARGA\r");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("c", "MANIOBRAS DE DESCARGA"));
  EXPECT_EQ(s.AttrAt(7, 2), kInput);
}

TEST(CaptureLines, EscAtTheDescriptionShowsTheLastOneAndAsksTheCode) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("C\r").Type("FLETE\r").Press(kUp).Press(kEnter).Type("OTRA COSA").Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6).substr(0, 44), LineRow("C", "FLETE").substr(0, 44));
  EXPECT_EQ(s.Row(23), kItemHelp);
}

TEST(CaptureLines, ACodeReplacedByOneThatIsNoItemEmptiesTheLine) {
  // Line 1 held TORNILLO 10 x 3; "1010009" (no item) typed over it leaves
  // an empty line, so nothing of it reaches the totals.
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kUp).Type("1010009").Press(kEnter);  // "No existe...", then the code again
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("", ""));
  EXPECT_EQ(s.Row(23), kItemHelp);

  HeadlessSession t(f.inst);
  TypeHeader(t);
  TypeLine(t, "1010002", "10", "3");
  t.Press(kUp).Type("1010009").Press(kEnter).Press(kEnter);  // Enter on the empty line ends the lines
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Row(23), Row80(" Indicar cantidad diferente a 0"));
}

TEST(CaptureLines, UpAtLineOneStartsANewDocument) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kUp).Press(kUp);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), Row80("  Número de almacen que recibe.  1 a 9.  Enter = almacen 1.  ESC para terminar "));
}

TEST(CaptureLines, TheSecondPageAndUpAtLineThirteen) {
  Fixture f;
  f.SetOptions("1");  // quantity 1, last cost: one code a line
  HeadlessSession s(f.inst);
  TypeHeader(s);
  for (int i = 0; i < 12; ++i) s.Type("1010002");
  s.Type("1010003");  // line 13, first of page 2
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("1010003", "TUERCA                          «", "KG", "     1.00", "    1.2500", "      1.25"));
  for (int row = 7; row <= 17; ++row) EXPECT_EQ(s.Row(row), EmptyLineRow()) << row;
  EXPECT_EQ(s.AttrAt(7, 2), kInput);  // line 14

  HeadlessSession t(f.inst);
  TypeHeader(t);
  for (int i = 0; i < 12; ++i) t.Type("1010002");
  t.Press(kUp);  // at line 13: page 1 again, from line 1
  ASSERT_TRUE(t.Start(kK00));
  for (int row = 6; row <= 17; ++row) {
    EXPECT_EQ(t.Row(row), LineRow("1010002", "TORNILLO", "PZA", "     1.00", "    2.5000", "      2.50")) << row;
  }
  EXPECT_EQ(t.AttrAt(6, 2), kInput);  // line 1, not line 12
}

TEST(CaptureLines, AfterLineTwentyFourTheTotals) {
  Fixture f;
  f.SetOptions("1");
  HeadlessSession s(f.inst);
  TypeHeader(s);
  for (int i = 0; i < 24; ++i) s.Type("1010002");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(19, 70, 10), "     60.00");
  EXPECT_EQ(s.Row(23), Row80("  Iva.  Enter no modifica.  ESC para regresar."));
}

TEST(CaptureLines, K02ShowsTheRateAndK01ThePesos) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s, "20");
  ASSERT_TRUE(s.Start(kK02));
  EXPECT_EQ(s.Row(21), Row80(" TC: 20.0000" + Blanks(45) + "│Total     │"));

  HeadlessSession t(f.inst);
  TypeHeader(t);
  t.Type("2").Type("D").Type("\r\r\r");  // VAT table 2, dollars
  t.Type("1010002").Type("2\r").Type("3\r");
  ASSERT_TRUE(t.Start(kK01));
  EXPECT_EQ(t.Row(20), Row80(Blanks(57) + "│Iva  8.00%│"));
  EXPECT_EQ(t.Row(21), Row80(" DOLARES" + Blanks(34) + "     60.00 M.N.│Total DLLS│"));
}

TEST(CaptureLines, F8PicksAnItemByName) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Press(kF8).Press(kEnter);  // all items, by name: the highlight on the last of them
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(11, 38, 14), "1010003 TUERCA");

  HeadlessSession t(f.inst);
  TypeHeader(t);
  t.Press(kF8).Press(kEnter).Press(kEnter);
  ASSERT_TRUE(t.Start(kK00));
  EXPECT_EQ(t.Row(6), LineRow("1010003", "TUERCA                          «", "KG", "", "    1.2500", "      0.00"));
  EXPECT_EQ(t.Row(23), kQuantityHelp);
  EXPECT_EQ(t.Row(11), EmptyLineRow());  // the window is gone
}

TEST(CaptureLines, EscAtTheSearchAsksTheCodeAgain) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Press(kF8).Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kItemHelp);
  EXPECT_EQ(s.Row(6), EmptyLineRow());
}

TEST(CaptureLines, F9AddsAnItemThatTheNextCodeFinds) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Press(kF9).Type("1010010").Type("ARANDELA\r").Type("PZA\r").Type("0.5\r").Press(kEsc);
  s.Type("1010010");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), LineRow("1010010", "ARANDELA                        «", "PZA", "", "    0.5000", "      0.00"));
  EXPECT_EQ(s.Row(12), EmptyLineRow());  // the item box is gone
  EXPECT_EQ(f.company.Item("1010010").name.Trimmed(), "ARANDELA");
}

}  // namespace
}  // namespace compras::capture_test
