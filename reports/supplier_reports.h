// The purchases by supplier and item: L27COM in summary (one line per item
// of each supplier: movement lines, quantity, average cost, extension, last
// cost and date) and L26COM in detail (one line per movement). For one
// warehouse, one movement type, a date range and optionally one supplier
// and one item selection, both list the same movements grouped by supplier
// over the supplier movement index (work file 017), with a heading and a
// total line per supplier and a grand total; the same lines go to
// "CRPeee.CSV" or "CIPeee.CSV", printed as well or not as the user chooses.
//
// Suppliers come in the order of the stored bytes of their numbers (256
// before 1, 300 between 44 and 45). A document's supplier beyond the
// capacity is reported as supplier 0, in as many sections as the index's
// order makes. The first section opens with its heading whatever its
// supplier, 0 included.
//
// The walk only finds the movements that pass (with its progress, pause
// key and cancel); the report's sections, lines and totals are added up
// from them in parts side by side. Printed, the lines and rows are made in
// short runs that the parts take in turn while the program's thread
// prints them in order (those between two page breaks at once), and the
// rows of each window of runs printed are written by a thread of their
// own while the next are made and printed; written alone, the rows are
// made in parts and written in order by the file's own thread. A failure
// of those writes shows after the next window, or at the end.
//
// How it goes fast: the index file is written by a thread of its own
// while the walk finds its movements (a failure of those writes ends the
// run before anything is printed); the walk keeps of each movement only
// what the sections add up and what tells it again (its whole is made
// when its line is); the sections are worked out while the walk hands the
// movements on with its progress and pause key, over every movement
// found, and again over those handed on after a cancel; the grand total
// is added up as the walk hands them on; the program's thread makes a run
// itself when the next one to print is not made yet, and the memory of
// the runs is taken again by the runs after and by the reports after.
#ifndef COMPRAS_REPORTS_SUPPLIER_REPORTS_H_
#define COMPRAS_REPORTS_SUPPLIER_REPORTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "common/print_helpers.h"
#include "platform/large_buffer.h"
#include "reports/item_report_program.h"
#include "reports/made_runs.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"

namespace compras {

inline constexpr std::string_view kPurchasesBySupplierSummaryName = "L27COM";
inline constexpr std::string_view kPurchasesBySupplierDetailName = "L26COM";

// One line of a supplier report as the walk ends it: a supplier's heading,
// an item or a movement, a supplier's totals. The texts point into the
// run's copies.
struct SupplierReportEntry {
  // kSpace: what comes before a supplier's heading (a new page when the
  // heading would begin on one of the last three lines, an empty line, a
  // row of fillers).
  enum class Kind : std::uint8_t { kSpace, kHeading, kLine, kTotals };
  Kind kind = Kind::kLine;
  char movement_type = ' ';
  bool transfer = false;
  int supplier = 0;             // heading
  int document = 0;             // movement
  std::string_view name;        // heading: the supplier's; line: the item's (45)
  std::string_view code, unit, date, invoice;
  double lines = 0;             // line: movement lines (1 for a movement); totals
  double quantity = 0;
  double amount = 0;            // the extension
  double cost = 0;              // the item's last cost as stored; the movement's unit cost
};

// The skeleton of both reports: the selection screen and chain, the index,
// the walk and its grouping by supplier, the frame of the pages and the
// file. Each report gives its lines.
class SupplierReportProgram : public ItemReportProgram {
 public:
  struct Style {
    int program_number;
    std::string_view option_title;
    std::string_view report_code;  // "CRP", "CIP"
    int notice_code;
    int dates_column;              // "del: " in the heading's line 6
    std::array<std::string_view, 3> box;
    bool number_first_in_range_row;  // the third title row: warehouse first, or a filler first
    std::array<std::string_view, 11> column_titles;
    int column_count;
    bool filler_after_heading_number;  // in a supplier heading's row
    // A line for each item of a supplier (its movements one after the
    // other in the index), or for each movement.
    bool line_per_item;
  };

 protected:
  SupplierReportProgram(Workstation& ws, const Style& style);

  // What a line shows of its last movement beside the item's code, name,
  // unit and the date (its lines, quantity and extension are the line's
  // sums).
  virtual void DescribeLine(const PassingMovement& last, SupplierReportEntry& e) const = 0;
  // The printed line and the row of a line entry, each when asked for (not
  // null); the row's fields, not ended.
  virtual void MakeLine(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const = 0;
  // The same of a supplier's totals.
  virtual void MakeTotals(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const = 0;
  // The grand total's printed line and row.
  virtual void MakeGrandTotal(double lines, double amount, PrintLine& line, CsvRows& row) const = 0;

  // The run step for the current selection: the index built once, the busy
  // notice and the progress box, the report.
  void RunSupplierReport();

  // The sections added up and the lines made in `parts` parts side by side
  // (0: as many as their count says), `batch` entries at a time (a window
  // of a printed report). The printout and the file are the same whatever
  // the numbers.
  void set_making(int parts, std::size_t batch) {
    making_parts_ = parts;
    batch_size_ = batch;
  }

 private:
  // A supplier's section: its passing movements from first_pass on, its
  // lines first_line to first_line + lines - 1, its entries from
  // first_entry on (what comes before its heading, the heading, the lines,
  // the totals).
  struct Section {
    std::size_t first_pass = 0;
    std::size_t first_line = 0;
    std::size_t lines = 0;
    std::size_t first_entry = 0;
    SupplierReportEntry totals;
  };
  // A line of the report in summary: its movements and their sums.
  struct ItemLine {
    std::size_t last_pass = 0;
    double lines = 0;
    double quantity = 0;
    double amount = 0;
  };

  void RunChain() override;
  void PrintReport(MovementRunFiles& files);
  // The sections and lines of the first n movements that passed, and the
  // report's entries in all.
  std::size_t PlanSections(const PassedMovements& passed, std::size_t n);
  // Entry k of the report, and its kind.
  SupplierReportEntry EntryAt(std::size_t k) const;
  const ItemLine& ItemLineAt(std::size_t line) const;
  SupplierReportEntry::Kind KindAt(std::size_t k) const;
  const Section& SectionOf(std::size_t entry) const;
  // An entry's printed line and row, each when asked for.
  void MakeEntry(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const;
  // The printed report's entries 0 to entries - 1, made in short runs
  // that the parts take in turn while the program's thread prints them in
  // order with their page breaks (SendRunsInTurn, in windows of
  // batch_size_ entries).
  void PrintEntries(std::size_t entries);
  void PrintRun(const MadeRun& run);

  const Style& style_;
  int making_parts_ = 0;
  std::size_t batch_size_ = std::size_t{1} << 15;
  // The run's state.
  ReportPages* pages_ = nullptr;
  SpreadsheetExport* csv_ = nullptr;
  const PassedMovements* passed_ = nullptr;
  std::vector<Section> sections_;
  // In summary: the lines made by the parts of the planning, each part's
  // in the table from item_lines_[p] on, and the number of each part's
  // first.
  LargeArray<ItemLine> item_line_table_;
  std::vector<std::size_t> item_lines_;
  std::vector<std::size_t> line_starts_;
  // The room of the runs, kept for the runs and reports after.
  std::vector<MadeRun> made_rooms_;
};

class PurchasesBySupplierSummary : public SupplierReportProgram {
 public:
  explicit PurchasesBySupplierSummary(Workstation& ws);

 private:
  void DescribeLine(const PassingMovement& last, SupplierReportEntry& e) const override;
  void MakeLine(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeTotals(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeGrandTotal(double lines, double amount, PrintLine& line, CsvRows& row) const override;
};

class PurchasesBySupplierDetail : public SupplierReportProgram {
 public:
  explicit PurchasesBySupplierDetail(Workstation& ws);

 private:
  void DescribeLine(const PassingMovement& last, SupplierReportEntry& e) const override;
  void MakeLine(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeTotals(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeGrandTotal(double lines, double amount, PrintLine& line, CsvRows& row) const override;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_SUPPLIER_REPORTS_H_
