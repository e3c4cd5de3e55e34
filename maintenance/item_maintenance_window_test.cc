// The item maintenance window in a host of the tests: the box over the
// host's screen and the screen given back, an add, a change, a title and a
// delete byte for byte, the automatic number, every refusal, keys that
// never enter a field, and a capture posting the item while it is changed.
#include "maintenance/item_maintenance_window.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/file_names.h"
#include "common/messages.h"
#include "common/records/item_record.h"
#include "common/records/system_parameters.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "programs/all_programs.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using capture_test::AllFiles;
using capture_test::ChangedFiles;
using capture_test::Row80;
using testkit::BytesOf;
using testkit::HeadlessSession;
using testkit::MeanwhileConsole;
using testkit::TempInstallation;

constexpr std::string_view kHostPath = "\\PRUEBA\\INSUMOS";

// A host: the item file open on channel 1, the item dimensions, a screen of its own under the window, the status-line
// routines of the common library, and a count of the writes.
class TestHost : public SystemProgram, public ItemWindowHost {
 public:
  TestHost(Workstation& ws, int* writes) : SystemProgram(ws), writes_(writes) {}
  void Run() override {
    ReadSystemParameters(*this);
    ReadSignOnRecord(*this);
    channels().Open(1, DataFileName::FromSignOn(sign_on).ItemFileName(), sizeof(ItemRecord));
    SystemProgram::screen().SetAttr(Attr(2, 0));
    for (int row = 1; row <= 25; ++row) SystemProgram::screen().Fill(row, 1, 80, '.');
    ItemMaintenanceWindow(*this);
    channels().CloseAll();
  }
  Workstation& ws() override { return SystemProgram::ws(); }
  RecordFile& item_file() override { return channels()[1]; }
  const ItemDimensions& item_dimensions() override { return dims; }
  void ShowHelp(std::string_view help) override { ShowFieldHelp(ws(), help); }
  void ShowRefusal(std::string_view message) override { ShowErrorAndWait(ws(), message); }
  Key AskConfirmation(std::string_view prompt) override { return AskKeyOnStatusRow(ws(), prompt, 59); }
  void AfterWrite() override { ++*writes_; }

 private:
  int* writes_;
};

class ItemMaintenanceWindowTest : public ::testing::Test {
 protected:
  ItemMaintenanceWindowTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.PutGroupTitle(1, 1, "TORNILLERIA");
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .purchase_unit = "PZA", .analysis_unit = "GR",
                      .factor = 4, .price = 2.5, .last_purchase_date = "240210"});
    company_.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25});
    registry_ = AllPrograms();
    registry_.Register(kHostPath, [this](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<TestHost>(ws, &writes_);
    });
  }

  HeadlessSession& Window(const std::vector<Key>& keys) {
    session_.reset();
    Settings settings;
    settings.Set("COMPRAS_FECHA", "240315");
    session_ = std::make_unique<HeadlessSession>(inst_, settings, &registry_);
    for (Key k : keys) session_->Press(k);
    EXPECT_TRUE(session_->Start(kHostPath));
    return *session_;
  }
  HeadlessSession& Window(std::string_view keys) { return Window(testkit::KeysOf(keys)); }

  ItemRecord Item(std::string_view code) { return company_.Item(code); }

  TempInstallation inst_;
  testkit::TestCompany company_;
  ProgramRegistry registry_;
  int writes_ = 0;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(ItemMaintenanceWindowTest, TheBoxOverTheHostAndTheScreenGivenBack) {
  HeadlessSession& s = Window("");
  ASSERT_TRUE(s.script_ended());
  const char* rows[] = {
      "┌────────────────────────────────────────────────────────────┐",
      "│CLAVE INSUMO                                                │",
      "│DESCRIPCION                                                 │",
      "│UNIDAD COMPRA                                               │",
      "│PRECIO COMPRA                                               │",
      "│UNID ANALISIS                                               │",
      "│FACTOR CONVER                                               │",
      "└────────────────────────────────────────────────────────────┘",
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.Text(6 + i, 15, 62), rows[i]) << "row " << 6 + i;
  EXPECT_EQ(s.Text(5, 15, 62), std::string(62, '.'));
  EXPECT_EQ(s.AttrAt(6, 15), kFace);
  EXPECT_EQ(s.AttrAt(7, 30), kMessage);  // the blanked code cell
  EXPECT_EQ(s.Row(23),
            Row80("  Indique 1010000 para número autoasignado de categoría 101.  ESC terminar. "));

  HeadlessSession& back = Window("\x1b");
  EXPECT_FALSE(back.script_ended());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(back.Row(row), std::string(80, '.')) << "row " << row;
  EXPECT_EQ(back.AttrAt(8, 40), Attr(2, 0));
}

TEST_F(ItemMaintenanceWindowTest, AnAddWritesTheNewItem) {
  ItemRecord want = Item("1010005");  // the free slot, with its code
  ASSERT_FALSE(want.Exists());
  HeadlessSession& s = Window("1010005TUERCA HEXAGONAL\rPZA\r12.5\rGR\r4\r1\x1b");
  EXPECT_FALSE(s.script_ended()) << s.Dump();
  want.status.set(kInUseMark);
  want.name.Set("TUERCA HEXAGONAL");
  want.purchase_unit.Set("PZA");
  want.purchase_price.set(12.5);
  want.analysis_unit.Set("GR");
  want.analysis_unit_cost.set(0);
  want.last_purchase_date.Set("240315");
  want.factor.set(4);
  EXPECT_EQ(BytesOf(Item("1010005")), BytesOf(want));
  EXPECT_EQ(writes_, 1);
}

TEST_F(ItemMaintenanceWindowTest, EnterOnEveryFieldRewritesTheItemUnchanged) {
  const ItemRecord before = Item("1010002");
  Window("1010002\r\r\r\r\r\r1\x1b");
  EXPECT_EQ(BytesOf(Item("1010002")), BytesOf(before));
  EXPECT_EQ(writes_, 1);
}

TEST_F(ItemMaintenanceWindowTest, AChangeWritesTheFieldsTyped) {
  ItemRecord want = Item("1010002");
  HeadlessSession& s = Window("1010002\rTORNILLO GRANDE\r\r3.75\r\r10\r1");
  ASSERT_TRUE(s.script_ended());  // back at the code
  want.name.Set("TORNILLO GRANDE");
  want.purchase_price.set(3.75);
  want.factor.set(10);
  EXPECT_EQ(BytesOf(Item("1010002")), BytesOf(want));
  // The new cycle blanks every cell over the width its value showed.
  EXPECT_EQ(s.Text(10, 30, 13), std::string(13, ' '));
  EXPECT_EQ(s.Text(12, 30, 11), std::string(11, ' '));
  EXPECT_EQ(s.Text(8, 30, 45), std::string(45, ' '));
}

TEST_F(ItemMaintenanceWindowTest, ATitleShowsItsNameAndSavesBlankUnitsPriceZeroFactorOneAndToday) {
  company_.UpdateItem("1010001", [](ItemRecord& r) {
    r.purchase_unit.Set("XX");
    r.purchase_price.set(9);
    r.last_purchase_date.Set("230101");
  });
  ItemRecord want = Item("1010001");
  HeadlessSession& s = Window("1010001\r\r");  // not to delete; the name kept; at the confirmation
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(8, 30, 11), "TORNILLERIA");
  EXPECT_EQ(s.Text(9, 30, 4), "    ");  // a title shows its name alone
  Window("1010001\r\r1\x1b");
  want.purchase_unit.Blank();
  want.analysis_unit.Blank();
  want.purchase_price.set(0);
  want.factor.set(1);
  want.last_purchase_date.Set("240315");
  EXPECT_EQ(BytesOf(Item("1010001")), BytesOf(want));
}

TEST_F(ItemMaintenanceWindowTest, ADeleteKeepsTheCodeAndTheAutomaticNumberFindsTheSlotAgain) {
  ItemRecord want = Item("1010002");
  Window("10100021\x1b");
  want.status.set(kFreeSlotMark);
  want.name.Blank();
  want.purchase_unit.Blank();
  want.analysis_unit.Blank();
  want.purchase_price.set(0);
  want.analysis_unit_cost.set(0);
  for (auto& spare : want.spare_reals) spare.set(0);
  want.factor.set(0);
  want.last_purchase_date.Set("810101");
  EXPECT_EQ(BytesOf(Item("1010002")), BytesOf(want));
  EXPECT_EQ(writes_, 1);

  HeadlessSession& s = Window("1010000");
  ASSERT_TRUE(s.script_ended());  // at the description of the slot found
  EXPECT_EQ(s.Text(7, 30, 7), "1010002");
}

TEST_F(ItemMaintenanceWindowTest, RefusalsShowTheirMessageAndWriteNothing) {
  struct Case {
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"4010000", "Tipo de insumo no valido..."},
      {"1990005", "Clave de insumo no valida..."},  // group 99
      {"1010099", "Clave de insumo no valida..."},  // number past the group
      {"12\r", "Clave de insumo no valida..."},
      {"1010005X\r\r\r\r\r7", "Indique 1, C o ESC..."},  // a wrong key at the confirmation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto before = AllFiles(inst_.dir() / "F");
    HeadlessSession& s = Window(c.keys);
    ASSERT_TRUE(s.script_ended());
    EXPECT_EQ(s.Text(23, 2, static_cast<int>(std::strlen(c.message))), c.message);
    EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
  }
  // "C" at the confirmation, and Esc at the description, write nothing.
  const auto before = AllFiles(inst_.dir() / "F");
  Window("1010005X\r\r\r\r\rC" "1010002\r\x1b" "\x1b");
  EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
  EXPECT_EQ(writes_, 0);
}

TEST_F(ItemMaintenanceWindowTest, NoFreeSlotWithItemDimensionsOfZero) {
  {
    RecordFile parameters(inst_.dir() / "ARCPRU.PRU", sizeof(SystemParameters));
    SystemParameters p = parameters.Get<SystemParameters>(1);
    p.groups_1.set(0);
    p.items_1.set(0);
    parameters.Put(1, p);
  }
  HeadlessSession& s = Window("1010000");
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(23, 2, 14), "No hay espacio");
}

// An arrow, a function key and control characters beep and enter nothing,
// in a field of any kind.
TEST_F(ItemMaintenanceWindowTest, ExtendedKeysAndControlCharactersNeverEnterAField) {
  std::vector<Key> keys = testkit::KeysOf("1010005");
  for (Key k : {kUp, kF8, Key{1}, Key{9}, Key{0}}) keys.push_back(k);
  for (Key k : testkit::KeysOf("ARANDELA\r\r\r\r\r1\x1b")) keys.push_back(k);
  Window(keys);
  EXPECT_EQ(Item("1010005").name.str(), "ARANDELA" + std::string(37, ' '));
  EXPECT_EQ(session_->screen().beep_count() >= 5, true);
}

// Another workstation adds an item in the slot while it is typed: the add
// is refused and its record stays.
TEST_F(ItemMaintenanceWindowTest, AnAddTakesTheSlotOnlyWhileItIsFree) {
  const std::vector<Key> keys = testkit::KeysOf("1010005NUEVO\r\r\r\r\r1");
  ItemRecord theirs;
  Workstation ws(inst_.dir(), Settings(),
                 std::make_unique<MeanwhileConsole>(keys, keys.size() - 1, [&] {
                   company_.PutItem({.code = "1010005", .name = "DE OTRA ESTACION", .price = 3});
                   theirs = Item("1010005");
                 }),
                 registry_);
  try {
    ws.Run(kHostPath);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(BytesOf(Item("1010005")), BytesOf(theirs));
  EXPECT_EQ(std::string(ws.screen().RowText(23).substr(1, 12)), "Ya existe...");
  EXPECT_EQ(writes_, 0);
}

// A capture posts a purchase of the item while its unit is changed: the
// save keeps the cost, the price and the date the posting wrote, and
// changes the unit alone.
TEST_F(ItemMaintenanceWindowTest, ASaveKeepsWhatAPostingWroteMeanwhile) {
  const std::vector<Key> keys = testkit::KeysOf("1010002\r\rCJA\r\r\r\r1\x1b");
  ItemRecord want;
  Workstation ws(inst_.dir(), Settings(),
                 std::make_unique<MeanwhileConsole>(keys, keys.size() - 2, [&] {
                   company_.UpdateItem("1010002", [](ItemRecord& r) {
                     r.purchase_price.set(2.8);
                     r.analysis_unit_cost.set(0.7);
                     r.last_purchase_date.Set("240314");
                   });
                   want = Item("1010002");
                 }),
                 registry_);
  ws.Run(kHostPath);
  want.purchase_unit.Set("CJA");
  EXPECT_EQ(BytesOf(Item("1010002")), BytesOf(want));
}

}  // namespace
}  // namespace compras
