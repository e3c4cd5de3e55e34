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
// Lines are kept as the walk ends them and made into their printed lines
// and spreadsheet rows in batches, in parts side by side (the rows of a
// part straight into one block), while the walk goes on and the batch
// before is sent: its lines printed in order, those between two page
// breaks at once, while a thread of its own writes its rows, a part's at
// once. A failure of those writes shows when the next batch is sent, or at
// the end of the walk.
#ifndef COMPRAS_REPORTS_SUPPLIER_REPORTS_H_
#define COMPRAS_REPORTS_SUPPLIER_REPORTS_H_

#include <array>
#include <cstdint>
#include <future>
#include <optional>
#include <string_view>
#include <vector>

#include "common/print_helpers.h"
#include "reports/item_report_program.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"
#include "reports/summary_item_lines.h"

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
  };

 protected:
  SupplierReportProgram(Workstation& ws, const Style& style);

  // A movement that passed: the report adds it to its sums or ends a line
  // with it (Add).
  virtual void Pass(const PassingMovement& m) = 0;
  // The item line still pending when a supplier or the report ends.
  virtual void EndPendingLine() {}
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

  // Adds an entry to the report, in order.
  void Add(const SupplierReportEntry& e);
  // The supplier sums of the section, and the grand ones.
  void AddToSums(double quantity, double amount);

  // The lines made in `parts` parts side by side (0: as many as their
  // count says), `batch` entries at a time. The printout and the file are
  // the same whatever the numbers.
  void set_making(int parts, std::size_t batch) {
    making_parts_ = parts;
    batch_size_ = batch;
  }

 private:
  void RunChain() override;
  void PrintReport(MovementRunFiles& files);
  // The movement's supplier: a new section when it is not the current one.
  void EnterSupplier(const PassingMovement& m);
  void EndSupplier();
  // Hands the entries gathered to be made, and sends the batch made
  // before; EndBatches sends what is left and waits for its rows' writes.
  void Flush();
  void EndBatches();
  // The entries' rows, each part's into making_rows_, and their printed
  // lines when printing.
  MadeItemLines MakeLines(const std::vector<SupplierReportEntry>& entries, bool printing);
  // An entry's printed line and row, each when asked for.
  void MakeEntry(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const;
  // The entries' lines with their page breaks, and their rows, written to
  // the file by a thread of their own while the lines are printed and the
  // walk goes on (the file is touched by nothing else meanwhile).
  void Send(const std::vector<SupplierReportEntry>& entries, MadeItemLines made, std::vector<CsvRows> rows);
  // Waits for the rows handed to be written (their failure is thrown here)
  // and keeps their room for a later batch.
  void EndWriting();

  const Style& style_;
  int making_parts_ = 0;
  std::size_t batch_size_ = std::size_t{1} << 15;
  // The run's state.
  ReportPages* pages_ = nullptr;
  SpreadsheetExport* csv_ = nullptr;
  std::optional<int> current_supplier_;  // none until the first section
  SupplierReportEntry supplier_sums_;
  double grand_lines_ = 0;
  double grand_amount_ = 0;
  std::vector<SupplierReportEntry> batch_;
  std::vector<SupplierReportEntry> spare_;  // a batch's entries once sent
  std::vector<SupplierReportEntry> making_entries_;  // the batch being made
  std::vector<CsvRows> making_rows_;                 // its rows, part by part
  std::future<MadeItemLines> making_;                // its printed lines
  MadeItemLines sent_;                               // the printed lines of the batch sent last
  std::vector<CsvRows> sent_rows_;                   // its rows, being written
  std::future<void> writing_;
  std::vector<CsvRows> spare_rows_;                  // the room of rows written
};

class PurchasesBySupplierSummary : public SupplierReportProgram {
 public:
  explicit PurchasesBySupplierSummary(Workstation& ws);

 private:
  void Pass(const PassingMovement& m) override;
  void EndPendingLine() override;
  void MakeLine(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeTotals(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeGrandTotal(double lines, double amount, PrintLine& line, CsvRows& row) const override;

  std::optional<SupplierReportEntry> pending_;
};

class PurchasesBySupplierDetail : public SupplierReportProgram {
 public:
  explicit PurchasesBySupplierDetail(Workstation& ws);

 private:
  void Pass(const PassingMovement& m) override;
  void MakeLine(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeTotals(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const override;
  void MakeGrandTotal(double lines, double amount, PrintLine& line, CsvRows& row) const override;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_SUPPLIER_REPORTS_H_
