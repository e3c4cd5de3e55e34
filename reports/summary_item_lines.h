// The item lines of the item reports: each item's sums as the walk ended
// it, made into its printed line and its spreadsheet row once the walk is
// over, the items in parts side by side; and those of the purchases-by-item
// summary (L23COM).
//
//   std::vector<EndedItem> ended;  // filled by the walk's item end
//   const SummaryItemLines made = MakeSummaryItemLines(ended, printing);
//   for (std::size_t k = 0; k < ended.size(); ++k) {
//     pages.PageBreak();
//     pages.Send(made.Line(k));
//     csv.Write(made.Row(k));
//   }
#ifndef COMPRAS_REPORTS_SUMMARY_ITEM_LINES_H_
#define COMPRAS_REPORTS_SUMMARY_ITEM_LINES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/print_helpers.h"
#include "reports/item_groups.h"
#include "reports/spreadsheet.h"

namespace compras {

// An item as the walk ended it, with the flag of the last extreme cost as it
// stood then (it carries from item to item).
struct EndedItem {
  PendingItem item;
  bool last_extreme_high;
};

// The figures of an item's line after its sums.
struct ItemFigures {
  double average = 0;
  double lowest = 0;
  double highest = 0;
  double variation = 0;
  double percent = 0;  // single precision, within +-9999.9
};

ItemFigures FiguresOf(const EndedItem& ended);

// The printed lines (without their CR LF; empty when not printing) and the
// spreadsheet rows (their fields) of the items, in the items' order.
class MadeItemLines {
 public:
  std::string_view Line(std::size_t k) const { return Piece(lines_, k); }
  std::string_view Row(std::size_t k) const { return Piece(rows_, k); }

 private:
  friend MadeItemLines MakeItemLinesInParts(int parts, std::size_t count, bool printing,
                                            const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make);
  // The pieces of a part's items one after the other.
  struct Part {
    std::string bytes;
    std::vector<std::size_t> ends;  // of each item's piece in bytes
    std::size_t first = 0;          // the part's first item
  };
  static std::string_view Piece(const std::vector<Part>& parts, std::size_t k);
  std::vector<Part> lines_, rows_;
};

using SummaryItemLines = MadeItemLines;

// The lines and rows of items 0 to count - 1, made in parts side by side:
// `make(k, line, row)` makes item k's printed line in `line` (null when not
// printing) and its row in `row`, both given empty. `make` reads only
// memory and may run on any thread.
MadeItemLines MakeItemLinesInParts(std::size_t count, bool printing,
                                   const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make);
// The same cut into `parts` parts (at least 1), whatever the count: tests
// make the same lines at one part and at several.
MadeItemLines MakeItemLinesInParts(int parts, std::size_t count, bool printing,
                                   const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make);

SummaryItemLines MakeSummaryItemLines(const std::vector<EndedItem>& ended, bool printing);

}  // namespace compras

#endif  // COMPRAS_REPORTS_SUMMARY_ITEM_LINES_H_
