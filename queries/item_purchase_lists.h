// The two lists of the purchases-by-item query: the detail list, one line per
// selected stock movement in the work file "080" sorted by item and date, and
// the summary list, one line per item in the work file "081" built from the
// sorted detail list and sorted by amount, largest first. Each list has its
// row painter and its totals for the work-file browser.
//
// Both work files are the workstation's own; the data files are only read.
#ifndef COMPRAS_QUERIES_ITEM_PURCHASE_LISTS_H_
#define COMPRAS_QUERIES_ITEM_PURCHASE_LISTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_set.h"
#include "common/records/fields.h"
#include "common/records/item_accumulators.h"
#include "common/records/supplier_record.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "queries/browse_totals_box.h"
#include "reports/report_selection.h"

namespace compras {

// A line of the detail list, work file "080", 45 bytes.
struct ItemPurchaseLine {
  Text<7> item_code;        //  1
  Text<6> date;             //  8  the movement's date "aammdd"
  Text<6> invoice_number;   // 14  as stored in the purchase document
  Char movement_type;       // 20  "C", "E" or "G"
  Char warehouse;           // 21  the movement's warehouse digit
  Int16 supplier_number;    // 22  of the document
  MbfDouble quantity;       // 24
  MbfDouble unit_cost;      // 32
  Int16 item_record;        // 40  the item's record number, as far as it fits; not read
  Text<2> item_record_pad;  // 42  blanks
  Int16 marker;             // 44  RecordMarker

  double Amount() const { return quantity.get() * unit_cost.get(); }
};
COMPRAS_RECORD_SIZE(ItemPurchaseLine, 45);
COMPRAS_FIELD_AT(ItemPurchaseLine, item_code, 1);
COMPRAS_FIELD_AT(ItemPurchaseLine, date, 8);
COMPRAS_FIELD_AT(ItemPurchaseLine, invoice_number, 14);
COMPRAS_FIELD_AT(ItemPurchaseLine, movement_type, 20);
COMPRAS_FIELD_AT(ItemPurchaseLine, warehouse, 21);
COMPRAS_FIELD_AT(ItemPurchaseLine, supplier_number, 22);
COMPRAS_FIELD_AT(ItemPurchaseLine, quantity, 24);
COMPRAS_FIELD_AT(ItemPurchaseLine, unit_cost, 32);
COMPRAS_FIELD_AT(ItemPurchaseLine, item_record, 40);
COMPRAS_FIELD_AT(ItemPurchaseLine, marker, 44);

// A line of the summary list, work file "081", 79 bytes.
struct ItemPurchaseSummaryLine {
  Text<7> item_code;    //  1
  Text<30> name;        //  8  the first 30 characters of the item's name
  Text<4> unit;         // 38  its purchase unit
  MbfDouble stock;      // 42  in the chosen warehouse, working month
  MbfDouble last_cost;  // 50
  MbfDouble quantity;   // 58  total of the item's movements
  MbfDouble amount;     // 66  sum of quantity x unit cost, unrounded
  MbfSingle count;      // 74  number of the item's movements
  Int16 marker;         // 78  RecordMarker
};
COMPRAS_RECORD_SIZE(ItemPurchaseSummaryLine, 79);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, item_code, 1);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, name, 8);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, unit, 38);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, stock, 42);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, last_cost, 50);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, quantity, 58);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, amount, 66);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, count, 74);
COMPRAS_FIELD_AT(ItemPurchaseSummaryLine, marker, 78);

// Item code then date, both ascending as raw bytes.
inline constexpr WorkFileKind kItemPurchaseWork{80, kWorkFileChannel22, "01\\07\\A\\H\\08\\06\\A\\H"};
// The amount as a double, largest first.
inline constexpr WorkFileKind kItemPurchaseSummary{81, kWorkFileChannel23, "66\\08\\D\\D"};

// The help-line tails of the two lists.
inline constexpr std::string_view kItemDetailHelpTail =
    " PgDn PgUp Enter> desplazarse  <END o C> terminar  F9=Tot Insu  F10=total";
inline constexpr std::string_view kItemSummaryHelpTail =
    " PgDn PgUp Enter> desplazarse   <END o C> terminar   F10=total";

// The stock of an item in warehouse w and month p as the summary shows it:
// opening + entries - exits, an opening of exactly -1 counting as 0.
double ItemSummaryStock(const ItemAccumulators& accumulators, int warehouse, int month);

// Builds the detail list from the kardex file (channel 20) and sorts it,
// with the notices and the progress on row 23 and the pause check between
// movements. Nothing when the user cancelled at a pause.
// REQUIRES: the system files, the item file and the kardex file are open.
std::optional<WorkList<ItemPurchaseLine>> BuildItemPurchaseWork(SystemProgram& program, const MovementFilter& filter);

// Builds the summary list from the sorted detail list and sorts it. Each line
// holds its own item's code, name, unit, stock (in `warehouse` for `month`)
// and last cost. Nothing when the user cancelled at a pause.
std::optional<WorkList<ItemPurchaseSummaryLine>> BuildItemPurchaseSummary(SystemProgram& program,
                                                                          const WorkList<ItemPurchaseLine>& detail,
                                                                          int warehouse, int month);

// Row painters, in the colour the page painter set. The detail row shows
// the first 16 characters of its supplier's name (the caller leaves a row
// whose supplier number is outside 1..capacity unpainted).
void PaintItemPurchaseRow(Screen& screen, const ItemPurchaseLine& line, const SupplierRecord& supplier, int row);
void PaintItemSummaryRow(Screen& screen, const ItemPurchaseSummaryLine& line, int row);

// The totals of the lists: the item of the highlighted line (F9 of the
// detail list), the grand totals (F10 of each list).
BrowseTotals ItemPurchaseItemTotal(SystemProgram& program, const WorkList<ItemPurchaseLine>& detail,
                                   std::uint64_t current);
BrowseTotals ItemPurchaseGrandTotal(const WorkList<ItemPurchaseLine>& detail);
BrowseTotals ItemSummaryGrandTotal(const WorkList<ItemPurchaseSummaryLine>& summary);

// The column heads of each list on rows 5 and 6.
void PaintItemPurchaseHeads(Screen& screen);
void PaintItemSummaryHeads(Screen& screen);

// The browse of each list, with its painter, help tail and totals.
void BrowseItemPurchases(SystemProgram& program, const WorkList<ItemPurchaseLine>& detail);
void BrowseItemSummary(SystemProgram& program, const WorkList<ItemPurchaseSummaryLine>& summary);

}  // namespace compras

#endif  // COMPRAS_QUERIES_ITEM_PURCHASE_LISTS_H_
