// The item lines of the item reports: each item's sums as the walk ended
// it, made into its printed line and its spreadsheet row once the walk is
// over, and those of the purchases-by-item summary (L23COM). The item
// reports make and send them in runs (ItemLineMaking, reports/made_runs.h);
// the document reports make theirs in parts side by side, in batches
// (MakeItemLinesInParts).
//
//   SendRunsInTurn(walked.ended(), rooms, line_making.Options(printing),
//                  [&](std::size_t k, PrintLine* line, CsvRows& rows) {
//                    MakeSummaryItem(walked.item(k), figures_of(k), line, rows);
//                    rows.EndRow();
//                  },
//                  [&](const MadeRun& run) { SendLinesByPage(pages, run); },
//                  [&](std::string_view rows) { csv.WriteRows(rows); });
#ifndef COMPRAS_REPORTS_SUMMARY_ITEM_LINES_H_
#define COMPRAS_REPORTS_SUMMARY_ITEM_LINES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/print_helpers.h"
#include "reports/item_groups.h"
#include "reports/made_runs.h"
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

ItemFigures FiguresOf(const ItemCostSums& sums, bool last_extreme_high);
inline ItemFigures FiguresOf(const EndedItem& ended) { return FiguresOf(ended.item.sums, ended.last_extreme_high); }

// How the lines and rows are made: in how many parts (0: as the machine
// and the count say; the pieces are the same whatever the number), and
// whether each line and row is followed by its CR LF, so that pieces one
// after the other are the lines (the rows) one after the other as they are
// sent.
struct MadeLinesOptions {
  int parts = 0;
  bool line_ends = false;
};

// The printed lines (without their CR LF unless the options say so; empty
// when not printing) and the spreadsheet rows (their fields) of the items,
// in the items' order.
class MadeItemLines {
 public:
  std::string_view Line(std::size_t k) const { return Piece(lines_, k); }
  std::string_view Row(std::size_t k) const { return Piece(rows_, k); }
  // Pieces `first`, `first` + 1, ... one after the other, up to `end`
  // (excluded) or to the last piece of the part that holds `first`,
  // whichever comes first; `taken` is how many they are (at least one).
  // REQUIRES: first < end <= the count.
  std::string_view Lines(std::size_t first, std::size_t end, std::size_t& taken) const {
    return Pieces(lines_, first, end, taken);
  }
  std::string_view Rows(std::size_t first, std::size_t end, std::size_t& taken) const {
    return Pieces(rows_, first, end, taken);
  }
  // The most print positions a line of the part that holds line `k` takes:
  // a bound for the lines Lines(k, ...) gives (ReportPages::SendLines).
  int Widest(std::size_t k) const { return PartOf(lines_, k).widest; }

 private:
  friend MadeItemLines MakeItemLinesInParts(std::size_t count, bool printing,
                                            const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make,
                                            MadeLinesOptions options);
  // The pieces of a part's items one after the other.
  struct Part {
    std::string bytes;
    std::vector<std::size_t> ends;  // of each item's piece in bytes
    std::size_t first = 0;          // the part's first item
    int widest = 0;                 // the most print positions a line of the part takes
  };
  static const Part& PartOf(const std::vector<Part>& parts, std::size_t k);
  static std::string_view Piece(const std::vector<Part>& parts, std::size_t k);
  static std::string_view Pieces(const std::vector<Part>& parts, std::size_t first, std::size_t end,
                                 std::size_t& taken);
  std::vector<Part> lines_, rows_;
};

// The lines and rows of items 0 to count - 1, made in parts side by side:
// `make(k, line, row)` makes item k's printed line in `line` (null when not
// printing) and its row in `row`, both given empty. `make` reads only
// memory and may run on any thread.
MadeItemLines MakeItemLinesInParts(std::size_t count, bool printing,
                                   const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make,
                                   MadeLinesOptions options = {});

// One item's line of the purchases-by-item summary (when `line` is not
// null) and its row's fields, not ended, from its figures (FiguresOf).
// `Row` is CsvRow or CsvRows.
template <class Row>
void MakeSummaryItem(const PendingItem& item, const ItemFigures& figures, PrintLine* line, Row& row);

// How the item reports make and send their items' lines and rows after the
// walk (SendRunsInTurn): by default runs of one to two hundred items, so that
// the first is soon sent and the parts end together; tests and benchmarks
// set the parts and the window. The printout and the file are the same
// whatever the numbers.
struct ItemLineMaking {
  int parts = 0;  // 0: as the machine and the count say
  std::size_t window = 4096;
  RunsOptions Options(bool printing) const;
};


}  // namespace compras

#endif  // COMPRAS_REPORTS_SUMMARY_ITEM_LINES_H_
