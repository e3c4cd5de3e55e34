/*
 * Turns the kardex movements into two sorted work files and shows them on screen.
 * BuildItemPurchaseWork passes each movement through KeptMovement and sorts the kept lines by item
 * and date. BuildItemPurchaseSummary then reads that sorted list and adds up each run of equal
 * item codes into one line, so it depends on the first sort and on the detail's channel still
 * being open. The painters and total functions work on these finished lists, and the two Browse
 * functions plug them into the work-file browser. A build gives an empty optional when the user
 * cancels, which differs from a list without lines.
 */
#include "queries/item_purchase_lists.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/item_check.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/print_helpers.h"
#include "common/records/purchase_document.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_record.h"
#include "common/records/warehouse.h"
#include "queries/list_notices.h"
#include "queries/work_file_browser.h"
#include "reports/movement_index.h"
#include "reports/movement_selector.h"

namespace compras {

namespace {

constexpr std::string_view kBuildNotice = " Creando Indice, Favor de Esperar...  P=parar. ";
// The summary's notice has no blank after the point.
constexpr std::string_view kSummaryBuildNotice = " Creando Indice, Favor de Esperar...  P=parar.";
constexpr int kProgressCol = 70;
// An opening of exactly -1 is taken as no opening stock.
constexpr double kNoOpening = -1.0;
const SortMessages kSortMessages{"", kSortErrorTextVerifique, true};

// The progress of a build, record `done` of `total`, with "###.##%" at row
// 23, column 70 in 16 on 15, and the pause check between two records; false
// when the user cancelled.
class BuildProgress {
 public:
  // `total` is the figure for 100%. Callers pass the scan's record number to GoesOn, so the
  // percentage tells the position in the file read, not how many lines were kept.
  BuildProgress(SystemProgram& program, std::uint64_t total)
      : program_(program), figure_(program.screen(), kStatusRow, kProgressCol, "###.##%", kMessage, total) {}
  bool GoesOn(std::uint64_t done) {
    figure_.Show(done);
    program_.screen().SetAttr(kNormal);
    return CheckPause(program_.ws()) != PrintState::kCancel;
  }

 private:
  SystemProgram& program_;
  ProgressFigure figure_;
};

// The item record number in the two bytes of the work file: what fits.
int FittedRecordNumber(std::uint64_t record) { return static_cast<int>(std::min<std::uint64_t>(record, 0xFFFF)); }

// A movement kept by the detail list, as its line (without the marker).
// The query takes the selection's tests in the order of its reads: the
// movement's item (its code checked, its record read), then its
// accumulators when a selection is chosen and the item lies in the range,
// then the movement's own fields, then its document; it keeps only
// movements whose document names a supplier in 1..capacity that is in use.
std::optional<ItemPurchaseLine> KeptMovement(SystemProgram& program, const MovementSelector& selector,
                                             const StockMovement& m, int supplier_capacity) {
  if (m.status.get() == kFreeSlotMark) return std::nullopt;
  const std::string code = m.item_code.str();
  // A true result means the code was refused; BuildItemPurchaseSummary negates the same call to
  // get current_valid.
  if (ValidateItemCode(code, program.dims, program.screen())) return std::nullopt;
  ItemLookup item = ReadItemByCode(program, code);
  if (item.missing) return std::nullopt;
  // Declared outside the lambda because the view that flags_of returns points into it; a local of
  // the lambda would be gone before the selector reads the flags. The accumulators are read only
  // if the selector calls flags_of.
  ItemAccumulators acc;
  auto flags_of = [&] {
    acc = program.channels()[kItemAccumulatorFileChannel].Get<ItemAccumulators>(item.record_number);
    return std::string_view(reinterpret_cast<const char*>(&acc.selection_flags), kFlaggedSelectionCount);
  };
  if (!selector.ItemPasses(item.record_number, flags_of)) return std::nullopt;
  // The selector gets the movement as raw record bytes, so StockMovement must keep the exact
  // layout of the file record.
  if (!selector.MovementPasses(reinterpret_cast<const std::uint8_t*>(&m))) return std::nullopt;
  // Filled by document_of as a side effect of DocumentPasses, so that the supplier and invoice
  // number below come from the same read. The dereference after the test relies on DocumentPasses
  // calling document_of before it returns true.
  std::optional<PurchaseDocument> document;
  auto document_of = [&](int number) {
    document = program.channels()[kPurchaseDocumentFileChannel].Get<PurchaseDocument>(static_cast<std::uint64_t>(number));
    return MovementDocument{document->IsRegistered(), document->supplier_number.get()};
  };
  if (!selector.DocumentPasses(m.document_number.get(), document_of)) return std::nullopt;
  const int supplier = document->supplier_number.get();
  // The range is tested before ReadSupplier because the number serves there to find the supplier's
  // record.
  if (supplier < 1 || supplier > supplier_capacity) return std::nullopt;
  if (!ReadSupplier(program, supplier).InUse()) return std::nullopt;

  ItemPurchaseLine line;
  line.item_code = m.item_code;
  line.date = m.date;
  // Invoice and supplier number are the document's; date, type, warehouse, quantity and cost are
  // the movement's own.
  line.invoice_number = document->invoice_number;
  line.movement_type = m.movement_type;
  line.warehouse = m.warehouse;
  line.supplier_number = document->supplier_number;
  line.quantity = m.quantity;
  line.unit_cost = m.unit_cost;
  // A number above 65,535 is held at that limit instead of wrapping round: record 2 is stored as
  // 2, record 69,995 as 65,535 (both bytes FF). The item must therefore be found again by its
  // code, as the summary and the totals do.
  line.item_record.set(FittedRecordNumber(item.record_number));
  line.item_record_pad.Blank();
  // A starting value; the stored line gets its marker after this function has returned.
  line.marker.set(0);
  return line;
}

// One item of the summary while its lines are added up. The item's own
// values are taken when its first line is met, so the line written for it
// never holds those of the next item read.
struct SummaryGroup {
  ItemPurchaseSummaryLine line{};
  double quantity = 0;
  double amount = 0;
  double count = 0;

  // Must run before the first Add of an item: it replaces the previous item's values and sets the
  // sums back to zero, so the previous group has to be written out first.
  void Start(const Text<7>& code, const ItemLookup& item, const ItemAccumulators& acc, int warehouse, int month) {
    line.item_code = code;
    line.name.Set(item.item.name.view().substr(0, 30));
    line.unit = item.item.purchase_unit;
    line.stock.set(ItemSummaryStock(acc, warehouse, month));
    line.last_cost = acc.last_unit_cost;
    quantity = amount = count = 0;
  }
  // For 3 at 10.00 and 2 at 12.50 the sums become amount 55.00, quantity 5 and count 2. The count
  // rises by one for each movement, so two movements of the same invoice count as two.
  void Add(const ItemPurchaseLine& l) {
    amount += l.Amount();
    quantity += l.quantity.get();
    count += 1;
  }
  // Copies the running sums into the record's fields. They stay plain doubles until here, so
  // nothing is converted to the file's number format between additions.
  ItemPurchaseSummaryLine Finished() {
    line.quantity.set(quantity);
    line.amount.set(amount);
    line.count.set(count);
    line.marker.set(0);
    return line;
  }
};

}  // namespace

// With opening 40, entries 5 and exits 2 the stock is 43. With opening -1, entries 100 and exits
// 20 it is 80; without the replacement by 0 it would come out as 79.
double ItemSummaryStock(const ItemAccumulators& accumulators, int warehouse, int month) {
  double opening = accumulators.Opening(warehouse, month).get();
  if (opening == kNoOpening) opening = 0;
  return opening + accumulators.Entries(warehouse, month).get() - accumulators.Exits(warehouse, month).get();
}

// Reads the kardex from record 1 to the company's last movement number and adds what KeptMovement
// returns. When nothing matches, the result is a list with no lines, which the caller still
// browses; only a cancelled pause gives nullopt.
std::optional<WorkList<ItemPurchaseLine>> BuildItemPurchaseWork(SystemProgram& program, const MovementFilter& filter) {
  Screen& screen = program.screen();
  ShowStatusNotice(screen, 1, kBuildNotice, 33);
  const CompanyRecord company = ReadCompanyRecord(program);
  const std::uint64_t last_movement = company.LastMovementNumber();
  const int supplier_capacity = company.supplier_capacity.get();
  // A negative number is raised to 0 before the cast, since as an unsigned value it would become a
  // huge upper limit.
  const MovementSelector selector(filter, static_cast<std::uint64_t>(std::max(0, LastDocumentNumber(program))));

  WorkFileBuilder<ItemPurchaseLine> build(program, kItemPurchaseWork);
  // Without movements the scan and its percentage are skipped, but the empty work file is still
  // sorted and returned.
  if (last_movement > 0) {
    RecordFile::Scan scan(program.channels()[kKardexFileChannel], 1, last_movement);
    BuildProgress progress(program, last_movement);
    for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
      StockMovement m;
      std::memcpy(&m, bytes.data(), sizeof m);
      // Checked before the movement is tested, so the percentage moves and the user can pause even
      // through long stretches where nothing is kept.
      if (!progress.GoesOn(scan.record_number())) return std::nullopt;
      if (auto line = KeptMovement(program, selector, m, supplier_capacity)) build.Add(*line);
    }
  }
  ShowListSortNotice(screen);
  // Sort is called on the moved builder, which must not be used afterwards. The key comes from
  // kItemPurchaseWork: item code, then date.
  WorkList<ItemPurchaseLine> list = std::move(build).Sort(kSortMessages);
  ClearListNotice(screen);
  return list;
}

// A change of item code closes one group and opens the next. This works only because equal codes
// stand together in the detail list; on an unsorted list an item could get several summary lines.
std::optional<WorkList<ItemPurchaseSummaryLine>> BuildItemPurchaseSummary(SystemProgram& program,
                                                                          const WorkList<ItemPurchaseLine>& detail,
                                                                          int warehouse, int month) {
  Screen& screen = program.screen();
  ShowStatusNotice(screen, 1, kSummaryBuildNotice, 33);
  WorkFileBuilder<ItemPurchaseSummaryLine> build(program, kItemPurchaseSummary);
  const std::uint64_t count = detail.count();
  // A starting value that stands for no item. Since current_valid begins as false, a line whose
  // code equals it would be skipped rather than added to a group that was never started.
  std::string current_code(7, ' ');
  bool group_open = false;
  bool current_valid = false;
  SummaryGroup group;
  BuildProgress progress(program, count);
  // Reads through the detail list's own channel, so the caller must keep that list open until the
  // summary is built.
  RecordFile::Scan scan(program.channels()[detail.desc().channel], 1, count);
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    ItemPurchaseLine line;
    std::memcpy(&line, bytes.data(), sizeof line);
    if (!progress.GoesOn(scan.record_number())) return std::nullopt;
    const std::string code = line.item_code.str();
    if (code != current_code) {
      current_code = code;
      current_valid = !ValidateItemCode(code, program.dims, screen);
      // The group before it stays open and untouched; it is written when the next valid code
      // arrives, or after the loop.
      if (!current_valid) continue;  // an invalid code leaves its lines out
      const ItemLookup item = ReadItemByCode(program, code);
      const ItemAccumulators acc =
          program.channels()[kItemAccumulatorFileChannel].Get<ItemAccumulators>(item.record_number);
      // The finished group is written before Start overwrites it. For the codes 1010002, 1010002,
      // 1010003 the first group is added when the third line is met.
      if (group_open) build.Add(group.Finished());
      group.Start(line.item_code, item, acc, warehouse, month);
      group_open = true;
    } else if (!current_valid) {
      // Further lines of a refused code; without this they would be added to the previous item's
      // sums.
      continue;
    }
    group.Add(line);
  }
  // The last group has no following code to close it. If no line had a valid code, nothing is
  // written.
  if (group_open) build.Add(group.Finished());
  ShowListSortNotice(screen);
  // The new order is by amount, largest first: 210.00, 55.00, 35.00, whatever the item codes.
  WorkList<ItemPurchaseSummaryLine> list = std::move(build).Sort(kSortMessages);
  ClearListNotice(screen);
  return list;
}

// Columns must be painted from left to right. Each text fills its column up to the bar, for
// example 7 characters from column 2 with the bar at 9.
void PaintItemPurchaseRow(Screen& screen, const ItemPurchaseLine& line, const SupplierRecord& record, int row) {
  const int supplier = line.supplier_number.get();
  PrintBrowseColumn(screen, row, 2, line.item_code.view());
  PrintBrowseColumn(screen, row, 10, line.date.view());
  PrintBrowseColumn(screen, row, 17, line.invoice_number.view());
  PrintBrowseColumn(screen, row, 24, std::string(1, line.movement_type.ch()));
  PrintBrowseColumn(screen, row, 26, std::string(1, line.warehouse.ch()));
  PrintBrowseColumn(screen, row, 28, FormatMask("####", supplier));
  // A supplier freed since the list was built shows 30 blanks.
  static const std::string kFreedSupplier(30, ' ');
  // The 30 blanks reach from column 33 to 62, past the bar at 49, and the quantity and unit cost
  // are then painted over them. Painting the name later would wipe those two figures.
  PrintBrowseColumn(screen, row, 33, record.InUse() ? record.name.view().substr(0, 16) : std::string_view(kFreedSupplier));
  PrintBrowseColumn(screen, row, 50, FormatMask("#####.##", line.quantity.get()));
  PrintBrowseColumn(screen, row, 59, FormatMask("######.##", line.unit_cost.get()));
  // The false leaves out the bar after the last column.
  PrintBrowseColumn(screen, row, 69, FormatMask("########.##", line.Amount()), false);
}

// The stored name has 30 characters but only 21 fit between column 10 and the bar at 31.
void PaintItemSummaryRow(Screen& screen, const ItemPurchaseSummaryLine& line, int row) {
  PrintBrowseColumn(screen, row, 2, line.item_code.view());
  PrintBrowseColumn(screen, row, 10, line.name.view().substr(0, 21));
  PrintBrowseColumn(screen, row, 32, line.unit.view());
  PrintBrowseColumn(screen, row, 37, FormatMask("#####.##", line.stock.get()));
  PrintBrowseColumn(screen, row, 46, FormatMask("######.##", line.last_cost.get()));
  PrintBrowseColumn(screen, row, 56, FormatMask("#####.##", line.quantity.get()));
  PrintBrowseColumn(screen, row, 65, FormatMask("########.##", line.amount.get()));
  PrintBrowseColumn(screen, row, 77, FormatMask("###", line.count.get()), false);
}

// Takes the item code from record `current`, then scans the list from its start and adds up that
// item's run. For 1010002 with 3 at 10.00 and 2 at 12.50 the box gets 2, 5.00 and 55.00.
BrowseTotals ItemPurchaseItemTotal(SystemProgram& program, const WorkList<ItemPurchaseLine>& detail,
                                   std::uint64_t current) {
  const std::string code = detail.Read(current).item_code.str();
  const ItemLookup item = ReadItemByCode(program, code);
  BrowseTotals t;
  t.code = code;
  t.title = std::string(item.item.name.view().substr(0, 30));
  t.unit = item.item.purchase_unit.str();
  t.count_word = "Facturas ";
  // The item's lines stand together in the sorted list: the scan stops at
  // the first other item after them.
  RecordFile::Scan scan(program.channels()[detail.desc().channel], 1, detail.count());
  // Tells the other items before the run, which are passed over, from the first one after it,
  // which ends the scan.
  bool in_run = false;
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    ItemPurchaseLine line;
    std::memcpy(&line, bytes.data(), sizeof line);
    if (line.item_code.view() != code) {
      if (in_run) break;
      continue;
    }
    in_run = true;
    t.amount += line.Amount();
    t.quantity += line.quantity.get();
    ++t.count;
  }
  return t;
}

BrowseTotals ItemPurchaseGrandTotal(const WorkList<ItemPurchaseLine>& detail) {
  BrowseTotals t;
  t.title = kGrandTotalTitle;
  t.count_word = "Registros";
  detail.ForEach([&](std::uint64_t, const ItemPurchaseLine& line) { t.amount += line.Amount(); });
  t.count = detail.count();
  return t;
}

// The count is the sum of the lines' movement counts, not the number of summary lines: three items
// with 1, 2 and 1 movements give 4, the same as the detail list's grand total.
BrowseTotals ItemSummaryGrandTotal(const WorkList<ItemPurchaseSummaryLine>& summary) {
  BrowseTotals t;
  t.title = kGrandTotalTitle;
  double count = 0;
  summary.ForEach([&](std::uint64_t, const ItemPurchaseSummaryLine& line) {
    t.amount += line.amount.get();
    count += line.count.get();
  });
  t.count = static_cast<std::uint64_t>(count);
  return t;
}

// The second list holds the bar columns, which must agree with the text widths in
// PaintItemPurchaseRow: the date starts at 10 and takes 6 characters, so its bar stands at 16.
void PaintItemPurchaseHeads(Screen& screen) {
  PaintBrowseHeads(screen,
             {{2, " Insumo"},
              {10, "Fecha "},
              {17, " Fact "},
              {24, "t"},
              {26, "A"},
              {28, " No."},
              {33, "   Proveedor    "},
              {50, "Cantidad"},
              {59, " Unitario"},
              {69, "  Importe  "}},
             {9, 16, 23, 25, 27, 32, 49, 58, 68});
}

// The name's head is 25 characters long and runs past the bar at 31 into the unit's column; the
// unit's head, which comes after it in the list, covers the rest.
void PaintItemSummaryHeads(Screen& screen) {
  PaintBrowseHeads(screen,
             {{2, " Insumo"},
              {10, "    Nombre del insumo    "},
              {32, "Unid"},
              {37, "  Exist "},
              {46, " Unitario"},
              {56, "Cantidad"},
              {65, "Tot compras"},
              {77, "Doc"}},
             {9, 31, 36, 45, 55, 64, 76});
}

void BrowseItemPurchases(SystemProgram& program, const WorkList<ItemPurchaseLine>& detail) {
  PageSuppliers suppliers(program, ReadCompanyRecord(program).supplier_capacity.get());
  BrowseParts<ItemPurchaseLine> desc;
  desc.help_tail = kItemDetailHelpTail;
  // Supplier records are kept for one page only. Forgetting them at each new page makes a repaint
  // show a supplier freed in the meantime with a blank name.
  desc.begin_page = [&] { suppliers.Forget(); };
  desc.paint_row = [&](Screen& screen, const ItemPurchaseLine& line, int row) {
    // With no record for the supplier number the row is left unpainted.
    if (const SupplierRecord* supplier = suppliers.Find(line.supplier_number.get())) {
      PaintItemPurchaseRow(screen, line, *supplier, row);
    }
  };
  desc.group_total = [&](std::uint64_t current) {
    BrowseTotalsBox(program.screen(), 16, 38, TotalsBoxForm::kA, ItemPurchaseItemTotal(program, detail, current));
  };
  desc.grand_total = [&] {
    BrowseTotalsBox(program.screen(), 10, 22, TotalsBoxForm::kA, ItemPurchaseGrandTotal(detail));
  };
  WorkFileBrowser(program, detail, desc);
}

// Sets neither a page start nor a group total: a summary line already holds all that its row
// shows, and each line is a whole item.
void BrowseItemSummary(SystemProgram& program, const WorkList<ItemPurchaseSummaryLine>& summary) {
  BrowseParts<ItemPurchaseSummaryLine> desc;
  desc.help_tail = kItemSummaryHelpTail;
  desc.paint_row = [](Screen& screen, const ItemPurchaseSummaryLine& line, int row) {
    PaintItemSummaryRow(screen, line, row);
  };
  desc.grand_total = [&] {
    BrowseTotalsBox(program.screen(), 10, 21, TotalsBoxForm::kB, ItemSummaryGrandTotal(summary));
  };
  WorkFileBrowser(program, summary, desc);
}

}  // namespace compras
