// The sibling systems' programs that the capture starts: the lines grid, the
// amount-class frame, the warehouse list and the item addition.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testkit/capture_test_support.h"
#include "common/colors.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "suite/fm5alm.h"
#include "suite/fmxalm.h"
#include "suite/itapru.h"
#include "suite/x29alm.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using capture_test::Row80;

// Types no keys: the program paints and ends by itself, and the test reads the cells it left, rows
// and columns counted from 1. The other tests here work on the same pattern, with company files or
// queued keys put in place before Start.
TEST(CaptureStandIns, LinesGridOverTheWorkArea) {
  TempInstallation inst;
  HeadlessSession s(inst);
  ASSERT_TRUE(s.Start(kLinesGridPainterPath));
  EXPECT_EQ(s.Row(5), Row80(" Insumo─┬Descripción──────────────────────┬Unid┬Cantidad─┬Unitario──┬─Extensión"));
  EXPECT_EQ(s.Row(6), Row80("        │                                 │    │         │          │"));
  EXPECT_EQ(s.Row(18), Row80(" ───────┴─────────────────────────────────┴────┴─────────┼──────────┼──────────"));
  // The 57 blanks put the bar in column 58, right under the first ┼ of row 18, so the totals box
  // continues the grid's last columns.
  EXPECT_EQ(s.Row(19), Row80(std::string(57, ' ') + "│Subtotal  │"));
  EXPECT_EQ(s.Row(20), Row80(std::string(57, ' ') + "│          │"));
  EXPECT_EQ(s.Row(21), Row80(std::string(57, ' ') + "│Total     │"));
  // Column 2 is the "I" of Insumo, column 70 the rule before Extensión and column 71 its "E":
  // heading letters and rules differ in colour even in neighbouring cells.
  EXPECT_EQ(s.AttrAt(5, 2), kShadow);
  EXPECT_EQ(s.AttrAt(5, 70), kFace);
  EXPECT_EQ(s.AttrAt(5, 71), kShadow);
  // This is the session's current attribute, not a cell's: the painter has to put it back after
  // drawing in other colours.
  EXPECT_EQ(s.screen().attr(), kNormal);
}

TEST(CaptureStandIns, AmountClassFrame) {
  TempInstallation inst;
  HeadlessSession s(inst);
  ASSERT_TRUE(s.Start(kClassFramePainterPath));
  EXPECT_EQ(s.Text(8, 52, 28), "┌─ Importes por clase ─────┐");
  // Class n stands on row 8 + n, its number right-aligned in two places; the first and the last
  // class are checked.
  EXPECT_EQ(s.Text(9, 52, 28), "│  Clase  1                │");
  EXPECT_EQ(s.Text(18, 52, 28), "│  Clase 10                │");
  EXPECT_EQ(s.Text(19, 52, 28), "│──────────────────────────│");
  EXPECT_EQ(s.Text(20, 52, 28), "│  Suma                    │");
  EXPECT_EQ(s.Text(21, 52, 28), "└──────────────────────────┘");
}

TEST(CaptureStandIns, WarehouseListShowsTheNamedWarehouses) {
  TempInstallation inst;
  InstallOptions o = testkit::SmallCompanyOptions();
  // The array counts from 0 and the list from 1, so index 3 shows as warehouse 4. Unnamed
  // warehouses take no row, and the bottom border follows the last named one.
  o.warehouse_names[0] = "CENTRAL";
  o.warehouse_names[3] = "BODEGA SUR";
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), o);
  HeadlessSession s(inst);
  ASSERT_TRUE(s.Start(kWarehouseListPath));
  EXPECT_EQ(s.Text(5, 50, 28), "┌─ Almacenes ──────────────┐");
  EXPECT_EQ(s.Text(6, 50, 28), "│ 1  CENTRAL               │");
  EXPECT_EQ(s.Text(7, 50, 28), "│ 4  BODEGA SUR            │");
  EXPECT_EQ(s.Text(8, 50, 28), "└──────────────────────────┘");
}

TEST(CaptureStandIns, WarehouseListWithoutFilesShowsTheGeneralWarehouse) {
  // No company is made in this installation, so the list must fall back on a name of its own for
  // warehouse 1.
  TempInstallation inst;
  HeadlessSession s(inst);
  ASSERT_TRUE(s.Start(kWarehouseListPath));
  EXPECT_EQ(s.Text(6, 50, 28), "│ 1  GENERAL               │");
}

TEST(CaptureStandIns, ItemAdditionWritesAnItemInItsSlot) {
  TempInstallation inst;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
  company.PutItem({.code = "1010002", .name = "TORNILLO"});
  const struct {
    const char* keys;
    std::string row23;
  } refusals[] = {
      {"1010001", Row80(" Invalido...")},   // a group's title
      {"1990002", Row80(" Invalido...")},   // no such group
      {"1010002", Row80(" Ya existe...")},  // taken
      {"1010005\r", Row80(" Invalido...")},  // no name
  };
  // The refusals run before the addition: had the nameless 1010005 been stored, the code would be
  // taken below.
  for (const auto& r : refusals) {
    HeadlessSession s(inst);
    s.Type(r.keys);
    ASSERT_TRUE(s.Start(kItemAdditionPath));
    EXPECT_EQ(s.Row(23), r.row23) << r.keys;
  }
  HeadlessSession s(inst);
  s.Type("1010005").Type("ARANDELA\r").Type("PZA\r").Type("0.75\r").Press(kEsc);
  ASSERT_TRUE(s.Start(kItemAdditionPath));
  // Keys left unasked for would not show here; false means the program ended on Esc instead of
  // running out of keys.
  EXPECT_FALSE(s.script_ended());
  const ItemRecord item = company.Item("1010005");
  EXPECT_TRUE(item.Exists());
  EXPECT_EQ(item.code.str(), "1010005");
  EXPECT_EQ(item.name.Trimmed(), "ARANDELA");
  // The unit field is four characters wide, so the three typed are padded with a blank.
  EXPECT_EQ(item.purchase_unit.str(), "PZA ");
  EXPECT_EQ(item.purchase_price.get(), 0.75);
  // Neither the factor nor the date was typed; the addition fills in both.
  EXPECT_EQ(item.factor.get(), 1);
  EXPECT_EQ(item.last_purchase_date.str(), "240315");
  const ItemAccumulators acc = company.Accumulators("1010005");
  EXPECT_EQ(acc.last_unit_cost.get(), 0.75);
  EXPECT_EQ(acc.vat_class.ch(), '1');
  EXPECT_EQ(acc.special_tax_class.ch(), '0');
  EXPECT_EQ(acc.Stock(1, 3), 0.0);
}

}  // namespace
}  // namespace compras
