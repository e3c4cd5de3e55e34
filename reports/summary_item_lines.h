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
//
// The items of one part lie one after the other, each followed by the
// separator the lines were made with: Lines(first, last) and Rows(first,
// last) are items first to last - 1 with the separator between them and
// none after the last, in one piece, for items of one part (last at most
// PartEnd(first)).
class MadeItemLines {
 public:
  std::string_view Line(std::size_t k) const { return Pieces(lines_, k, k + 1); }
  std::string_view Row(std::size_t k) const { return Pieces(rows_, k, k + 1); }
  std::string_view Lines(std::size_t first, std::size_t last) const { return Pieces(lines_, first, last); }
  std::string_view Rows(std::size_t first, std::size_t last) const { return Pieces(rows_, first, last); }
  // The item after the last one of the part that holds item k.
  std::size_t PartEnd(std::size_t k) const;

 private:
  friend MadeItemLines MakeItemLinesInParts(std::size_t count, bool printing,
                                            const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make,
                                            std::string_view separator, int parts);
  // The pieces of a part's items one after the other.
  struct Part {
    std::string bytes;
    std::vector<std::size_t> ends;  // of each item's piece in bytes, its separator included
    std::size_t first = 0;          // the part's first item
  };
  // REQUIRES: first < last <= PartEnd(first).
  std::string_view Pieces(const std::vector<Part>& parts, std::size_t first, std::size_t last) const;
  std::vector<Part> lines_, rows_;
  std::size_t separator_size_ = 0;
};

using SummaryItemLines = MadeItemLines;

// The lines and rows of items 0 to count - 1, made in parts side by side:
// `make(k, line, row)` makes item k's printed line in `line` (null when not
// printing) and its row in `row`, both given empty. `make` reads only
// memory and may run on any thread. Every piece is followed by `separator`
// (CR LF: a run of lines or rows handed on at once reads as each one sent
// with its CR LF). `parts`: as many as the count says (0), or the number
// given.
MadeItemLines MakeItemLinesInParts(std::size_t count, bool printing,
                                   const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make,
                                   std::string_view separator = {}, int parts = 0);

SummaryItemLines MakeSummaryItemLines(const std::vector<EndedItem>& ended, bool printing);

}  // namespace compras

#endif  // COMPRAS_REPORTS_SUMMARY_ITEM_LINES_H_
