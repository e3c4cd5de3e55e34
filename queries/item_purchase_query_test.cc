// The purchases-by-item query on a small company: the selection screen, the
// detail and summary lists compared row by row, their totals against a plain
// computation over the fixture's movements, and the builds' filters.
#include "queries/item_purchase_query.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/colors.h"
#include "common/file_names.h"
#include "common/masks.h"
#include "common/file_set.h"
#include "common/records/stock_movement.h"
#include "common/records/system_parameters.h"
#include "common/records/title_record.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "programs/all_programs.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// The computer's date of the tests: the working date of the company.
Settings TodaySettings() {
  Settings s;
  s.Set("COMPRAS_FECHA", "240315");
  return s;
}

// A row of the screen as the tests expect it: `cells` from column 1, blanks
// to column 80.
std::string RowOf(const std::string& cells) {
  std::string row = cells;
  std::size_t n = 0;
  for (std::size_t i = 0; i < row.size(); ++i) n += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
  return row + std::string(80 - n, ' ');
}

// The keys of the selection: warehouse 1, all items, March 2024, all
// selections, purchases, the detail.
std::vector<Key> DetailSelectionKeys() { return testkit::KeysOf("\r\r\r240301240331\r\r\r"); }

// A headless console on which something happens meanwhile (another
// workstation acts, the disk fills up), once: at the first key read or poll
// while row 23 holds `status_text`.
class MeanwhileConsole : public HeadlessConsole {
 public:
  MeanwhileConsole(std::string_view status_text, std::function<void()> meanwhile)
      : status_text_(status_text), meanwhile_(std::move(meanwhile)) {}
  Key ReadKey(const Screen& screen) override {
    Check(screen);
    return HeadlessConsole::ReadKey(screen);
  }
  Key PollKeyCode(const Screen& screen) override {
    Check(screen);
    return HeadlessConsole::PollKeyCode(screen);
  }

 private:
  void Check(const Screen& screen) {
    if (!meanwhile_ || screen.RowText(23).find(status_text_) == std::string_view::npos) return;
    std::function<void()> act = std::move(meanwhile_);
    meanwhile_ = nullptr;
    act();
  }

  std::string status_text_;
  std::function<void()> meanwhile_;
};

class ItemPurchaseQueryTest : public ::testing::Test {
 protected:
  ItemPurchaseQueryTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.SetWarehouseName(1, "ALMACEN CENTRAL");
    company_.SetWarehouseName(2, "BODEGA NORTE");
    supplier_a_ = company_.AddSupplier("FERRETERA DEL BAJIO SA DE CV");
    supplier_b_ = company_.AddSupplier("ACEROS Y TORNILLOS DEL NORTE");
    ItemFields screw{
        .code = "1010002", .name = "TORNILLO HEXAGONAL 1/4 X 2 GALVANIZADO", .purchase_unit = "PZA", .price = 12.5};
    screw.opening_stock[0] = 40;
    screw.selections = {3};
    company_.PutItem(screw);
    ItemFields nut{.code = "1010003", .name = "TUERCA HEXAGONAL 1/4", .purchase_unit = "CTO", .price = 0.35};
    nut.opening_stock[0] = -1;  // no opening: the stock is entries - exits
    company_.PutItem(nut);
    ItemFields cable{.code = "2010002", .name = "CABLE THW CALIBRE 12 NEGRO", .purchase_unit = "MT", .price = 4.2};
    cable.opening_stock[0] = 300;
    company_.PutItem(cable);
    company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) {
      a.Entries(1, 3).set(5);
      a.Exits(1, 3).set(2);
    });
    company_.UpdateAccumulators("1010003", [](ItemAccumulators& a) {
      a.Entries(1, 3).set(100);
      a.Exits(1, 3).set(20);
    });
    doc_a_ = company_.AddDocument({.invoice_number = "A-17",
                                   .date = "240305",
                                   .supplier = supplier_a_,
                                   .lines = {{"1010002", 3, 10}, {"1010003", 100, 0.35}}});
    doc_b_ = company_.AddDocument(
        {.invoice_number = "B-20", .date = "240310", .supplier = supplier_b_, .lines = {{"1010002", 2, 12.5}}});
    doc_c_ = company_.AddDocument(
        {.invoice_number = "A-18", .date = "240312", .supplier = supplier_a_, .lines = {{"2010002", 50, 4.2}}});
    freed_doc_ = company_.AddDocument({.invoice_number = "X-1",
                                       .date = "240311",
                                       .supplier = supplier_a_,
                                       .lines = {{"1010002", 7, 1}},
                                       .status = kFreeSlotMark});
    movements_ = {
        {.code = "2010002", .date = "240312", .document = doc_c_, .quantity = 50, .unit_cost = 4.2},
        {.code = "1010002", .date = "240310", .document = doc_b_, .quantity = 2, .unit_cost = 12.5},
        {.code = "1010003", .date = "240305", .document = doc_a_, .quantity = 100, .unit_cost = 0.35},
        {.code = "1010002", .date = "240305", .document = doc_a_, .quantity = 3, .unit_cost = 10},
        // Left out: another warehouse, a voided line, an entry, a freed
        // document, a freed movement, a date before the range.
        {.code = "1010003", .date = "240305", .document = doc_a_, .quantity = 9, .unit_cost = 0.35, .warehouse = '2'},
        {.code = "1010002", .date = "240305", .document = doc_a_, .quantity = 4, .unit_cost = 10, .line_status = 'V'},
        {.code = "1010002", .date = "240305", .document = doc_a_, .quantity = 6, .unit_cost = 10, .type = 'E'},
        {.code = "1010002", .date = "240311", .document = freed_doc_, .quantity = 7, .unit_cost = 1},
        {.code = "1010002",
         .date = "240305",
         .document = doc_a_,
         .quantity = 8,
         .unit_cost = 10,
         .status = kFreeSlotMark},
        {.code = "1010002", .date = "240229", .document = doc_a_, .quantity = 1, .unit_cost = 10},
    };
    for (const MovementFields& m : movements_) company_.AddMovement(m);
  }

  // Keys of the selection: warehouse 1, all items, March 2024, all
  // selections, purchases, `detail` ("" for Enter).
  HeadlessSession& Select(const std::string& detail) {
    session_.Press(kEnter).Press(kEnter).Press(kEnter).Type("240301").Type("240331").Press(kEnter).Press(kEnter);
    if (detail.empty()) {
      session_.Press(kEnter);
    } else {
      session_.Type(detail);
    }
    return session_;
  }
  // Keys for the list: the builds' pause checks find none of them.
  HeadlessSession& ListKeys() { return session_.WaitForRead(); }

  void Start() { ASSERT_TRUE(session_.Start(kItemPurchaseQueryPath)); }

  // The movements of the fixture that the March selection keeps.
  std::vector<MovementFields> Kept() const {
    std::vector<MovementFields> kept;
    for (const MovementFields& m : movements_) {
      if (m.status == kInUseMark && m.warehouse == '1' && m.type == 'C' && m.line_status == 'C' &&
          m.document != freed_doc_ && m.date >= "240301" && m.date <= "240331") {
        kept.push_back(m);
      }
    }
    return kept;
  }

  // The whole screen, row by row (each row padded to 80 columns).
  void ExpectScreen(const std::vector<std::string>& rows) const {
    ASSERT_EQ(rows.size(), 25u);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session_.Row(row), RowOf(rows[row - 1])) << "row " << row;
  }
  // The list rows first..last are in 15 on 7 but the highlighted one, in 15 on 1.
  void ExpectHighlight(int first, int last, int highlighted) const {
    for (int row = first; row <= last; ++row) {
      EXPECT_EQ(session_.AttrAt(row, 2), row == highlighted ? kInput : kFace) << "row " << row;
      EXPECT_EQ(session_.AttrAt(row, 79), row == highlighted ? kInput : kFace) << "row " << row;
    }
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
  HeadlessSession session_{inst_, TodaySettings()};
  int supplier_a_ = 0, supplier_b_ = 0;
  int doc_a_ = 0, doc_b_ = 0, doc_c_ = 0, freed_doc_ = 0;
  std::vector<MovementFields> movements_;
};

// The header and the frame of every screen of the program.
const std::vector<std::string> kTop = {
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║ 15-Mar-2024                 SISTEMA DE COMPRAS          (c) Sistema Compras  ║",
    "║ Compras x insumo             EMPRESA DE PRUEBA            Der. reservados    ║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
};

std::vector<std::string> Screen25(std::vector<std::string> rows) {
  std::vector<std::string> all = kTop;
  all.insert(all.end(), rows.begin(), rows.end());
  all.resize(25);
  return all;
}

// The detail list of the March selection: the column heads on rows 5 and
// 6, its four lines on rows 7 to 10.
const std::vector<std::string> kDetailList = {
    "        ┬      ┬      ┬ ┬ ┬    ┬                ┬        ┬         ┬",
    "  Insumo│Fecha │ Fact │t│A│ No.│   Proveedor    │Cantidad│ Unitario│  Importe",
    " 1010002│240305│  A-17│C│1│   1│FERRETERA DEL BA│    3.00│    10.00│      30.00",
    " 1010002│240310│  B-20│C│1│   2│ACEROS Y TORNILL│    2.00│    12.50│      25.00",
    " 1010003│240305│  A-17│C│1│   1│FERRETERA DEL BA│  100.00│     0.35│      35.00",
    " 2010002│240312│  A-18│C│1│   1│FERRETERA DEL BA│   50.00│     4.20│     210.00",
};
const std::string kDetailHelp = " <↑ ↓ PgDn PgUp Enter> desplazarse  <END o C> terminar  F9=Tot Insu  F10=total";
// Line i (1 to 4) of the detail list.
const std::string& DetailLine(int i) { return kDetailList[static_cast<std::size_t>(i + 1)]; }

// The summary list of the same selection, rows 5 to 9.
const std::vector<std::string> kSummaryList = {
    "        ┬                     ┬    ┬        ┬         ┬        ┬           ┬",
    "  Insumo│    Nombre del insumo│Unid│  Exist │ Unitario│Cantidad│Tot compras│Doc",
    " 2010002│CABLE THW CALIBRE 12 │MT  │  300.00│     4.20│   50.00│     210.00│  1",
    " 1010002│TORNILLO HEXAGONAL 1/│PZA │   43.00│    12.50│    5.00│      55.00│  2",
    " 1010003│TUERCA HEXAGONAL 1/4 │CTO │   80.00│     0.35│  100.00│      35.00│  1",
};
const std::string kSummaryHelp = " <↑ ↓ PgDn PgUp Enter> desplazarse   <END o C> terminar   F10=total";

// A list screen: the header, `list` from row 5 on, `help` on row 23, and
// `over` (a totals box) on the rows from `over_row` on.
std::vector<std::string> ListScreen(const std::vector<std::string>& list, const std::string& help,
                                    int over_row = 0, const std::vector<std::string>& over = {}) {
  std::vector<std::string> all = Screen25(list);
  all[22] = help;
  for (std::size_t i = 0; i < over.size(); ++i) all[static_cast<std::size_t>(over_row - 1) + i] = over[i];
  return all;
}

TEST_F(ItemPurchaseQueryTest, SelectionScreenWithTheWarehouseBox) {
  Start();
  EXPECT_TRUE(session_.script_ended());
  ExpectScreen(Screen25({
      "",
      "                                                      ┌──────────────────────┐",
      " Almacen                                              │1 ALMACEN CENTRAL     │",
      "                                                      │2 BODEGA NORTE        │",
      " Desde                                                │3                     │",
      "                                                      │4                     │",
      " Hasta                                                │5                     │",
      "                                                      │6                     │",
      " Fecha de  aammdd              a aammdd               │7                     │",
      "                                                      │8                     │",
      " Selección                                            │9                     │",
      "                                                      └──────────────────────┘",
      " Tipo",
      "",
      " Detalle",
      "",
      "",
      "",
      "  Número de almacen.  1 a 9.  Enter=1.  ESC para terminar",
  }));
  EXPECT_EQ(session_.AttrAt(7, 2), kShadow);
  EXPECT_EQ(session_.AttrAt(7, 11), kInput);
  EXPECT_EQ(session_.AttrAt(13, 12), kMessage);
  EXPECT_EQ(session_.AttrAt(19, 16), kMessage);
  EXPECT_EQ(session_.AttrAt(9, 20), kFace);
}

TEST_F(ItemPurchaseQueryTest, ChosenValuesAreShownBesideTheirFields) {
  // Up to the detail prompt: Enter at both item prompts covers every item
  // record of the three types, though the code shown is type 1's last.
  session_.Press(kEnter).Press(kEnter).Press(kEnter).Type("240301").Type("240331").Press(kEnter).Press(kEnter);
  Start();
  ExpectScreen(Screen25({
      "",
      "",
      " Almacen  1 ALMACEN CENTRAL",
      "",
      " Desde    1010001  PRIMERO",
      "",
      " Hasta    1030020  ULTIMO",
      "",
      " Fecha de  240301  01-Mar-24   a 240331  31-Mar-24",
      "",
      " Selección      0  Todos",
      "",
      " Tipo           C  Compra",
      "",
      " Detalle",
      "",
      "",
      "",
      "  Consulta detalle de compras ?.  SI o NO.  Enter es SI.",
  }));
  for (auto [row, col] : {std::pair{7, 11}, {9, 11}, {11, 17}, {13, 12}, {13, 39}, {15, 16}, {17, 17}}) {
    EXPECT_EQ(session_.AttrAt(row, col), kMessage) << row << "," << col;
  }
  for (auto [row, col] : {std::pair{7, 13}, {9, 20}, {11, 49}, {13, 20}, {13, 42}, {15, 20}, {17, 20}}) {
    EXPECT_EQ(session_.AttrAt(row, col), kFace) << row << "," << col;
  }
  EXPECT_EQ(session_.AttrAt(19, 16), kInput);
}

TEST_F(ItemPurchaseQueryTest, DetailListOfTheChosenMovements) {
  Select("");
  Start();
  ExpectScreen(ListScreen(kDetailList, kDetailHelp));
  ExpectHighlight(7, 10, 10);
  EXPECT_EQ(session_.AttrAt(6, 3), kShadow);
  EXPECT_EQ(session_.AttrAt(6, 9), kFace);
  EXPECT_EQ(session_.AttrAt(5, 9), kFace);
}

TEST_F(ItemPurchaseQueryTest, DetailTotalsOfAnItemAndOfTheList) {
  double item_amount = 0, item_quantity = 0, grand = 0;
  int item_count = 0;
  for (const MovementFields& m : Kept()) {
    grand += m.quantity * m.unit_cost;
    if (m.code != "1010002") continue;
    item_amount += m.quantity * m.unit_cost;
    item_quantity += m.quantity;
    ++item_count;
  }
  const std::string item_amount_text = FormatMask("#,###,###.##", item_amount);
  const std::string grand_text = FormatMask("#,###,###.##", grand);
  ASSERT_EQ(item_amount_text, "       55.00");
  ASSERT_EQ(grand_text, "      300.00");

  Select("");
  ListKeys().Press(kUp).Press(kUp).Press(kF9);  // the highlight on 1010002's second line
  Start();
  ExpectScreen(ListScreen(
      kDetailList, kDetailHelp, 16,
      {
          "                                     ┌──────────────────────────────────────┐",
          "                                     │1010002 TORNILLO HEXAGONAL 1/4 X 2 GAL│",
          "                                     │Importe " + item_amount_text + "       " +
              std::to_string(item_count) + " Facturas │",
          "                                     │Cantidad    " + FormatMask("#####.##", item_quantity) +
              "  PZA             │",
          "                                     └──────────────────────────────────────┘",
      }));
  ExpectHighlight(7, 10, 8);

  Select("");
  ListKeys().Press(kF10);
  Start();
  ExpectScreen(ListScreen(
      kDetailList, kDetailHelp, 10,
      {
          " 2010002│240312│  A-1┌──────────────────────────────────────┐  4.20│     210.00",
          "                     │              GRAN TOTAL              │",
          "                     │Importe " + grand_text + "       " + std::to_string(Kept().size()) + " Registros│",
          "                     │                                      │",
          "                     └──────────────────────────────────────┘",
      }));
  ExpectHighlight(7, 9, 10);
}

TEST_F(ItemPurchaseQueryTest, SummaryLinesKeepTheirOwnItemsValues) {
  // Each line holds the code, name, unit, stock and last cost of its own
  // item, never those of the item read after it. 1010002 was bought as
  // 3 x 10.00 and 2 x 12.50: 5.00 for 55.00 in 2 documents, and its unit
  // cost is the item's last cost (12.50), not the average.
  Select("NO");
  Start();
  ExpectScreen(ListScreen(kSummaryList, kSummaryHelp));
  ExpectHighlight(7, 9, 9);
}

TEST_F(ItemPurchaseQueryTest, SummaryGrandTotal) {
  double amount = 0;
  for (const MovementFields& m : Kept()) amount += m.quantity * m.unit_cost;
  Select("NO");
  ListKeys().Press(kF10);
  Start();
  ExpectScreen(ListScreen(kSummaryList, kSummaryHelp, 10,
                          {
                              "                    ┌──────────────────────────────────────┐",
                              "                    │              GRAN TOTAL              │",
                              "                    │Importe " + FormatMask("#,###,###.##", amount) + "       " +
                                  std::to_string(Kept().size()) + " Registros│",
                              "                    └──────────────────────────────────────┘",
                          }));
}

TEST_F(ItemPurchaseQueryTest, ZeroEmptyOrALetterChooseWarehouseOneAndNameItGeneral) {
  const std::string db_titles = DataFileName(company_.data_file_names()[0]).TitleFileName();
  for (const char* entry : {"", "0", "X"}) {
    SCOPED_TRACE(entry);
    company_.SetWarehouseName(1, "");
    if (*entry == '\0') {
      session_.Press(kEnter);
    } else {
      session_.Type(entry);
    }
    Start();
    EXPECT_EQ(session_.Row(7), RowOf(" Almacen  1 GENERAL"));
    std::vector<std::uint8_t> bytes = session_.Record(db_titles, sizeof(TitleRecord), WarehouseTitleRecordNumber(1));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "GENERAL" + std::string(13, ' '));
    EXPECT_EQ(session_.Row(23), RowOf("  Insumo desde donde se quiere consultar.  F8 para consulta.  Enter=primero."));
  }
}

TEST_F(ItemPurchaseQueryTest, WarehousesWithoutANameAreRefused) {
  for (const char* entry : {"5", "1"}) {
    SCOPED_TRACE(entry);
    company_.SetWarehouseName(1, "");
    session_.Type(entry);
    Start();
    EXPECT_EQ(session_.Row(23), RowOf(" Invalido...                   "));
    EXPECT_EQ(company_.WarehouseName(1), std::string(20, ' '));  // typing "1" writes nothing
  }
}

TEST_F(ItemPurchaseQueryTest, RefusedEntries) {
  struct Case {
    const char* what;
    std::vector<std::string> typed;  // after the warehouse
  } cases[] = {
      {"item to below item from", {"1010003", "1010002"}},
      {"an item code that is not one", {"4010002"}},
      {"item from whose slot is free", {"1010004"}},
      {"item to whose slot is free", {"\r", "1010004"}},
      {"selection 19", {"\r", "\r", "240301", "240331", "19"}},
      {"a type in small letters", {"\r", "\r", "240301", "240331", "\r", "c"}},
      {"si in small letters", {"\r", "\r", "240301", "240331", "\r", "\r", "si"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session_.Press(kEnter);
    for (const std::string& t : c.typed) session_.Type(t);
    Start();
    EXPECT_EQ(session_.Row(23), RowOf(" Invalido...                   "));
  }
}

TEST_F(ItemPurchaseQueryTest, SelectionKeepsOnlyItsItems) {
  session_.Press(kEnter).Press(kEnter).Press(kEnter).Type("240301").Type("240331").Type("03").Press(kEnter);
  session_.Press(kEnter);
  Start();
  EXPECT_EQ(session_.Text(7, 1, 9), " 1010002│");
  EXPECT_EQ(session_.Text(8, 1, 9), " 1010002│");
  EXPECT_EQ(session_.Row(9), RowOf(""));
  ExpectHighlight(7, 8, 8);
}

TEST_F(ItemPurchaseQueryTest, MovementOfAFreedSupplierIsLeftOut) {
  company_.UpdateSupplier(supplier_b_, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
  Select("");
  Start();
  EXPECT_EQ(session_.Row(7), RowOf(DetailLine(1)));
  EXPECT_EQ(session_.Row(8), RowOf(DetailLine(3)));
  EXPECT_EQ(session_.Row(9), RowOf(DetailLine(4)));
  EXPECT_EQ(session_.Row(10), RowOf(""));
  ExpectHighlight(7, 9, 9);
  const std::string work = DataFileName(company_.data_file_names()[0]).WorkFileName(80);
  EXPECT_EQ(session_.FileBytes(work).size(), 3u * 45);
}

TEST_F(ItemPurchaseQueryTest, SupplierFreedBeforeARepaintShowsBlanksForItsName) {
  // The list is shown; another workstation deletes supplier B; Down repaints
  // the page.
  auto console = std::make_unique<MeanwhileConsole>("desplazarse", [&] {
    company_.UpdateSupplier(supplier_b_, [](SupplierRecord& r) {
      r.status.set(kFreeSlotMark);
      r.name.Blank();
    });
  });
  console->Append(DetailSelectionKeys());
  console->AppendWaitForRead();
  console->Append(kDown);
  Workstation ws(inst_.dir(), TodaySettings(), std::move(console), AllPrograms());
  EXPECT_THROW(ws.Run(kItemPurchaseQueryPath), ScriptEnded);
  auto row = [&](int n) { return Cp437ToUtf8(ws.screen().RowText(n)); };
  EXPECT_EQ(row(7), RowOf(DetailLine(1)));
  // 30 blanks from column 33 and their bar, under the columns painted after
  // them.
  EXPECT_EQ(row(8), RowOf(" 1010002│240310│  B-20│C│1│   2│" + std::string(17, ' ') +
                          "    2.00│    12.50│      25.00"));
  EXPECT_EQ(row(9), RowOf(DetailLine(3)));
  EXPECT_EQ(row(10), RowOf(DetailLine(4)));
}

TEST_F(ItemPurchaseQueryTest, WorkFileLinesAsStored) {
  Select("");
  Start();
  const std::string name = DataFileName(company_.data_file_names()[0]).WorkFileName(80);
  std::vector<std::uint8_t> r = session_.Record(name, 45, 2);
  ASSERT_EQ(r.size(), 45u);
  EXPECT_EQ(std::string(r.begin(), r.begin() + 19), "1010002240310  B-20");
  EXPECT_EQ(r[19], 'C');
  EXPECT_EQ(r[20], '1');
  EXPECT_EQ(r[21] | (r[22] << 8), supplier_b_);
  EXPECT_EQ(r[39] | (r[40] << 8), static_cast<int>(company_.ItemRecordNumberOf("1010002")));
  EXPECT_EQ(r[41], ' ');
  EXPECT_EQ(r[42], ' ');
  EXPECT_EQ(r[43], 1);
  EXPECT_EQ(r[44], 0);
  EXPECT_EQ(session_.FileBytes(name).size(), Kept().size() * 45);
}

TEST_F(ItemPurchaseQueryTest, PauseThenCancelEmptiesEveryField) {
  Select("");
  session_.Type("PC");
  Start();
  EXPECT_EQ(session_.Text(7, 1, 34), " Almacen" + std::string(26, ' '));
  // Behind the warehouse box, which the prompt shows again.
  EXPECT_EQ(session_.Text(9, 1, 50), " Desde" + std::string(44, ' '));
  EXPECT_EQ(session_.Text(11, 1, 50), " Hasta" + std::string(44, ' '));
  EXPECT_EQ(session_.Text(13, 1, 52), " Fecha de  aammdd              a aammdd" + std::string(13, ' '));
  EXPECT_EQ(session_.Row(17), RowOf(" Tipo"));
  EXPECT_EQ(session_.Row(23), RowOf("  Número de almacen.  1 a 9.  Enter=1.  ESC para terminar"));
}

TEST_F(ItemPurchaseQueryTest, PauseAsksToGoOnOrCancel) {
  Select("");
  session_.Type("P");
  Start();
  EXPECT_EQ(session_.Row(23), RowOf("  <Enter> continuar   <C> cancelar"));
  EXPECT_EQ(session_.AttrAt(23, 2), kMessage);
  EXPECT_EQ(session_.AttrAt(23, 36), kInput);
}

TEST_F(ItemPurchaseQueryTest, PauseThenEnterGoesOn) {
  Select("");
  session_.Type("P").Press(kEnter);
  Start();
  EXPECT_EQ(session_.Text(7, 1, 9), " 1010002│");
  ExpectHighlight(7, 10, 10);
}

TEST_F(ItemPurchaseQueryTest, SortErrorShowsItsLineWaitsForOneKeyAndEndsTheProgram) {
  // The build goes through every movement; at the pause check of the last
  // one (not kept) the disk has no more room, so the sorted copy of "080"
  // cannot be written.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  auto console = std::make_unique<MeanwhileConsole>("100.00%", [&] {
    struct rlimit limited = saved;
    limited.rlim_cur = 100;  // the four lines take 180 bytes
    ::setrlimit(RLIMIT_FSIZE, &limited);
  });
  console->Append(DetailSelectionKeys());
  console->AppendWaitForRead();
  console->Append({'x', 'y'});
  const HeadlessConsole& keys = *console;
  Workstation ws(inst_.dir(), TodaySettings(), std::move(console), AllPrograms());
  const bool ran = ws.Run(kItemPurchaseQueryPath);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(ran);  // ended, not waiting for a key
  EXPECT_EQ(keys.keys_left(), 1u);  // one key read, not two
  // An empty line and the error line below the sort notice, printed at the
  // cursor, teletype-style: the screen scrolls up under them.
  auto row = [&](int n) { return Cp437ToUtf8(ws.screen().RowText(n)); };
  EXPECT_EQ(row(21), RowOf(" Ordenando Indice, Favor de Esperar..."));
  EXPECT_EQ(row(22), RowOf(""));
  EXPECT_EQ(row(23), "*** ERROR AL ORDENAR ARCHIVO INDICE ...VERIFIQUE QUE HAYA ESPACIO SUFICIENTE " +
                         std::to_string(kErrDiskFull) + " ");
  EXPECT_EQ(row(24), RowOf("- 0"));
  EXPECT_EQ(row(25), RowOf(""));
  // The work file is as the build wrote it.
  const std::string work = DataFileName(company_.data_file_names()[0]).WorkFileName(80);
  EXPECT_EQ(std::filesystem::file_size(ws.files().Resolve(work)), Kept().size() * 45);
}

TEST_F(ItemPurchaseQueryTest, NoMovementShowsTheEmptyListMessage) {
  session_.Press(kEnter).Press(kEnter).Press(kEnter).Type("230101").Type("230131").Press(kEnter).Press(kEnter);
  session_.Press(kEnter);
  Start();
  EXPECT_EQ(session_.Row(23), RowOf("  No encontró el registro..."));
  EXPECT_GE(session_.screen().beep_count(), 1);
}

TEST_F(ItemPurchaseQueryTest, LeavingTheListStartsTheSelectionAgain) {
  for (Key leave : {Key{kEnd}, Key{'c'}}) {
    Select("");
    ListKeys().Press(leave);
    Start();
    EXPECT_EQ(session_.Row(9), RowOf(" Desde                                                │3                     │"));
    EXPECT_EQ(session_.Row(23), RowOf("  Número de almacen.  1 a 9.  Enter=1.  ESC para terminar"));
  }
}

TEST_F(ItemPurchaseQueryTest, EscAtTheWarehouseEndsTheProgram) {
  session_.Press(kEsc);
  Start();
  EXPECT_FALSE(session_.script_ended());
  EXPECT_EQ(session_.keys_left(), 0u);
}

// A company whose item dimensions pass 65,535 records: the installed slots
// of the small company, and type 1 widened to 10 groups of 9,999 items, so
// that item 1080002 is record 69,995 (the slots never written read as
// zeros).
class ItemPurchaseQueryLargeItemFileTest : public ::testing::Test {
 protected:
  ItemPurchaseQueryLargeItemFileTest() {
    testkit::TestCompany small = testkit::MakeEmptyCompany(inst_.dir());
    {
      RecordFile parameters(small.files().Resolve(kSystemParametersFileName), sizeof(SystemParameters));
      SystemParameters p = parameters.Get<SystemParameters>(1);
      p.groups_1.set(10);
      p.items_1.set(9999);
      parameters.Put(1, p);
    }
    CompanyFiles company(inst_.dir());
    company.SetWarehouseName(1, "ALMACEN CENTRAL");
    const int supplier = company.AddSupplier("FERRETERA DEL BAJIO SA DE CV");
    company.PutItem({.code = "1010002", .name = "TORNILLO HEXAGONAL 1/4", .price = 10});
    company.PutItem({.code = "1080002", .name = "ARANDELA PLANA 1/4", .price = 0.5});
    far_record_ = company.ItemRecordNumberOf("1080002");
    const int doc = company.AddDocument({.invoice_number = "A-17",
                                         .date = "240305",
                                         .supplier = supplier,
                                         .lines = {{"1010002", 3, 10}, {"1080002", 200, 0.5}}});
    company.AddMovement({.code = "1080002", .date = "240305", .document = doc, .quantity = 200, .unit_cost = 0.5});
    company.AddMovement({.code = "1010002", .date = "240305", .document = doc, .quantity = 3, .unit_cost = 10});
    work_file_ = DataFileName(company.data_file_names()[0]).WorkFileName(80);
  }

  TempInstallation inst_;
  HeadlessSession session_{inst_, TodaySettings()};
  std::uint64_t far_record_ = 0;
  std::string work_file_;
};

TEST_F(ItemPurchaseQueryLargeItemFileTest, ItemRecordAboveSixteenBitsIsListedWithWhatFits) {
  ASSERT_EQ(far_record_, 69995u);
  session_.Type("\r\r\r240301240331\r\r\r");
  ASSERT_TRUE(session_.Start(kItemPurchaseQueryPath));
  ASSERT_TRUE(session_.script_ended());  // waiting in the list
  EXPECT_EQ(session_.Row(7), RowOf(" 1010002│240305│  A-17│C│1│   1│FERRETERA DEL BA│    3.00│    10.00│      30.00"));
  EXPECT_EQ(session_.Row(8), RowOf(" 1080002│240305│  A-17│C│1│   1│FERRETERA DEL BA│  200.00│     0.50│     100.00"));
  EXPECT_EQ(session_.Row(9), RowOf(""));
  // The two bytes of the item record number hold what fits; the two blanks
  // follow.
  ASSERT_EQ(session_.FileBytes(work_file_).size(), 2u * 45);
  std::vector<std::uint8_t> near = session_.Record(work_file_, 45, 1);
  EXPECT_EQ(near[39] | (near[40] << 8), 2);
  std::vector<std::uint8_t> far = session_.Record(work_file_, 45, 2);
  EXPECT_EQ(std::string(far.begin(), far.begin() + 7), "1080002");
  EXPECT_EQ(far[39], 0xFF);
  EXPECT_EQ(far[40], 0xFF);
  EXPECT_EQ(far[41], ' ');
  EXPECT_EQ(far[42], ' ');
}

}  // namespace
}  // namespace compras
