// The answers of a report's selection chain (warehouse, item range, dates,
// selection, options), reset at every restart of the chain, and the filter
// of the movements they choose.
#ifndef COMPRAS_REPORTS_REPORT_SELECTION_H_
#define COMPRAS_REPORTS_REPORT_SELECTION_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/records/item_accumulators.h"

namespace compras {

// "aammdd" as a date text: day, "-", three-letter month, "-", two-digit year
// ("05-Mar-24"). REQUIRES: a valid date.
std::string ReportDateText(std::string_view date);
// The same, or 9 blanks when the date is not valid.
std::string ReportDateTextOrBlank(std::string_view date);

// ReportDateTextOrBlank's 9 characters in place, no string made: the text
// of the lines and rows of the long reports.
struct ReportDateChars {
  std::array<char, 9> chars;
  std::string_view view() const { return {chars.data(), chars.size()}; }
};
ReportDateChars ReportDateCharsOrBlank(std::string_view date);

struct ReportSelection {
  // Warehouse: 1-9 (0 for all warehouses where a chain allows it), its name.
  int warehouse = 0;
  std::string warehouse_name;

  // Item range: the codes shown, the names shown, and the item record
  // numbers that the range test uses.
  std::string item_from = "      ";
  std::string item_to = "      ";
  std::string item_from_name;
  std::string item_to_name;
  std::uint64_t item_from_record = 0;
  std::uint64_t item_to_record = 0;

  // Dates "aammdd" (6 blanks until chosen; a blank upper date has no upper
  // bound) and their texts.
  std::string date_from = "      ";
  std::string date_to = "      ";
  std::string date_from_text;
  std::string date_to_text;

  // Item selection: 0 all, n only the items of selection n.
  int selection = 0;
  std::string selection_name;
  std::string selection_entry = "  ";

  // The number of selections whose totals close the report (0 none).
  int totals_count = 0;
  std::string totals_name;
  std::string totals_entry = "  ";

  // Supplier: 0 all, n only supplier n; its name, and the text last typed
  // at its prompt (4 blanks until then).
  int supplier = 0;
  std::string supplier_name;
  std::string supplier_entry = "    ";

  // The movement type letter and its name.
  std::string movement_type = " ";
  std::string movement_type_name;

  std::string stock_option = "NO";
  std::string one_item_per_page = "  ";  // kept from one run to the next

  // "1" only writes the spreadsheet file, "2" prints and writes it.
  std::string spreadsheet_choice = " ";

  // Supplier range: numbers 1 to the capacity (read from the company record
  // when supplier from is asked) and the names shown, "PRIMERO" and
  // "ULTIMO" for the ends. The text last typed at supplier to is offered
  // again.
  int supplier_capacity = 0;
  int supplier_from = 0;
  int supplier_to = 0;
  std::string supplier_from_name;
  std::string supplier_to_name;
  std::string supplier_to_entry;

  bool only_file() const { return spreadsheet_choice == "1"; }
  // Every answer back to its reset value but the one-item-per-page answer
  // and the supplier-to entry, which are offered again.
  void Reset() {
    std::string keep = one_item_per_page;
    std::string keep_supplier_to = supplier_to_entry;
    *this = ReportSelection{};
    one_item_per_page = keep;
    supplier_to_entry = keep_supplier_to;
  }
  // The same, the movement type and its name kept too: queries that offer
  // the last type again at their next selection.
  void ResetKeepingType() {
    std::string type = movement_type;
    std::string type_name = movement_type_name;
    Reset();
    movement_type = type;
    movement_type_name = type_name;
  }
};

// The movement filter of a walk: what the selection chose.
struct MovementFilter {
  int warehouse = 0;                  // the movement's warehouse digit must give it
  std::uint64_t item_from_record = 0; // item record numbers, both inclusive
  std::uint64_t item_to_record = 0;
  int selection = 0;                  // 0 all; n: items flagged in selection n
  std::string date_from = "      ";
  std::string date_to = "      ";     // blank: no upper bound
  char movement_type = 'C';
  // The supplier reports walk every item: their index has no item range.
  bool test_item_range = true;
  // 0 all; n: only movements whose document names supplier n (the stored
  // number, tested after the document's status).
  int supplier = 0;

  static MovementFilter Of(const ReportSelection& s) {
    MovementFilter f;
    f.warehouse = s.warehouse;
    f.item_from_record = s.item_from_record;
    f.item_to_record = s.item_to_record;
    f.selection = s.selection;
    f.date_from = s.date_from;
    f.date_to = s.date_to;
    f.movement_type = s.movement_type.empty() ? ' ' : s.movement_type[0];
    return f;
  }
  // The date test: from <= date, and date <= to unless to is blank, as
  // six-character texts.
  bool DateInRange(std::string_view date) const {
    if (date < std::string_view(date_from)) return false;
    return date_to == "      " || date <= std::string_view(date_to);
  }
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_REPORT_SELECTION_H_
