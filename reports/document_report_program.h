// The program skeleton of the reports that scan the purchase documents
// (purchases by category LCTCOM, by selection LSLCOM, by amount LAMCOM, by
// subcategory LSCCOM): the central error handler, the system files, the
// program password (a refused one ends the program), the report's extra
// files, then the selection screen and its chain until Esc at the warehouse.
//
// The chain, from the table of the report's prompts: warehouse (Enter or 0:
// all, "TODOS"), date from (Esc empties every field and asks the warehouse
// again), date to, then by report the tax option, the movement type, the
// spreadsheet choice, the supplier or the selection group, and the print
// question. After a report the warehouse is asked again with every field
// emptied; the screen is not painted again.
//
// The page heading of the four: line 6 holds the movement type's word at
// column 28, "ALM: " with the warehouse digit (a blank for all) and name at
// the report's column, and the report's range label with the two date
// texts.
#ifndef COMPRAS_REPORTS_DOCUMENT_REPORT_PROGRAM_H_
#define COMPRAS_REPORTS_DOCUMENT_REPORT_PROGRAM_H_

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/print_helpers.h"
#include "common/records/category_records.h"
#include "common/work_parts.h"
#include "common/system_program.h"
#include "reports/document_scan.h"
#include "reports/page_frame.h"
#include "reports/selection_steps.h"
#include "reports/spreadsheet.h"

namespace compras {

// Below this many listed documents their figures are made in one part.
inline constexpr std::uint64_t kListedPerPart = 2048;

// Which prompts a report asks after the dates.
enum class DocumentReportPrompts {
  kTypeOnly,          // the movement type (by amount, by subcategory)
  kWithSupplier,      // tax option, type, spreadsheet choice, supplier (by category)
  kWithSelectionGroup,  // tax option, type, spreadsheet choice, selection group (by selection)
};

struct DocumentReportStyle {
  int program_number = 0;
  std::string_view option_title;
  DocumentReportPrompts prompts = DocumentReportPrompts::kTypeOnly;
  int notice_code = 0;  // the spreadsheet notice box (reports with a file)
};

// Line 6 of the heading after "SISTEMA DE COMPRAS".
struct DocumentHeadingLine6 {
  int warehouse_column = 45;
  int dates_column = 80;
  std::string_view range_label;
  bool condensed_before_dates = false;  // a second mode 4 before the range
  int closing_mode = -1;                 // mode code and one blank at the end (-1: none)
};
void MakeDocumentHeadingLine6(PrintLine& line, const ReportSelection& s, const DocumentHeadingLine6& form);

// The heading of a document report: the rule and the centring over `width`
// columns, "HOJA" at `page_column`, the title, line 6 as `line6` says, and
// the three lines of the column box (the heads as ColumnHeads makes them).
struct DocumentHeadingShape {
  int width = 79;
  int page_column = 71;
  std::string_view title;
  int title_column = 12;
  DocumentHeadingLine6 line6;
};
PageHeadingForm DocumentHeading(const ReportSelection& s, const DocumentHeadingShape& shape,
                                std::array<std::string_view, 3> box);

// The heads line of a box: `lead`, then each name at `first_column` + 10
// (k - 1) with "│" nine columns after it, then `tail` at `tail_column`.
std::string ColumnHeads(std::string_view lead, std::span<const std::string> names, int first_column,
                        int tail_column, std::string_view tail);

// The first three rows of a report's spreadsheet file: the title, the
// company name, each with 13 fillers; the dates, the type, the warehouse,
// then `range_fillers` fillers.
void WriteDocumentCsvHeading(SpreadsheetExport& csv, const SystemProgram& program, std::string_view title,
                             const ReportSelection& s, int range_fillers);

// What every report takes of a document it lists: handed on by the scan
// (its number, the document in the run's copy, its tax), then figured once
// the scan is over (Figure: its supplier, its class amounts and their sum,
// the subtotal), the documents in parts side by side.
struct ListedDocument {
  explicit ListedDocument(const ScannedDocument& doc) : number(doc.number), document(&doc.document), tax(doc.tax) {}
  // Reads only the document.
  void Figure();

  int number;
  const PurchaseDocument* document;
  double tax;
  int supplier = 0;
  std::array<double, kSubcategoryCount> amounts{};
  double subtotal = 0;
};

// Runs the scan (ScanDocuments), listing the documents it takes in order.
template <class Listing>
DocumentScanResult ListDocuments(SystemProgram& program, const DocumentScanFilter& filter,
                                 std::vector<Listing>& listed) {
  return ScanDocuments(
      program, filter, [&](const ScannedDocument& doc) { listed.emplace_back(doc); },
      [&](std::size_t count) { listed.reserve(listed.size() + count); });
}

// Calls figure(listed[k]) for every k, in parts side by side (`parts` 0: as
// many as the count is worth); `figure` reads only memory and changes only
// the listing it is given.
template <class Listing, class Figure>
void FigureInParts(std::vector<Listing>& listed, int parts, Figure&& figure) {
  const std::size_t count = listed.size();
  RunInParts(parts > 0 ? parts : WorkParts(count, kListedPerPart), count,
             [&](int, std::uint64_t begin, std::uint64_t end) {
               for (std::uint64_t k = begin; k < end; ++k) figure(listed[static_cast<std::size_t>(k)]);
             });
}

// The documents whose lines are made at a time, ahead of those being sent.
inline constexpr std::size_t kLinesPerBatch = 4096;

// The lines of the documents a report lists, made once the scan is over
// and sent in order: for document k of `count`, the page control, its line,
// then its row to `csv` (when given; also when only the file is written).
// `make(k, line, row)` makes document k's printed line in `line` (null when
// the run only writes the file) and its row in `row`, both given empty; it
// reads only memory and may run on any thread, the documents cut into
// `parts` parts side by side (0: as many as their count is worth).
//
// How it goes fast: the lines are made `batch` documents at a time (0:
// kLinesPerBatch), on a thread of their own, the next batch while the one
// before is sent; a failure in the making shows when its batch is sent.
void SendDocumentLines(ReportPages& pages, SpreadsheetExport* csv, std::size_t count, int parts,
                       const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make,
                       std::size_t batch = 0);

class DocumentReportProgram : public SystemProgram {
 public:
  DocumentReportProgram(Workstation& ws, const DocumentReportStyle& style);
  void Run() final;

 protected:
  // The files a report opens beside the system files.
  virtual void OpenReportFiles() {}
  // The report of one confirmed selection.
  virtual void PrintReport() = 0;

  ReportSelection& selection() { return screen_.selection; }
  // The filter of the selection, the tax option and the supplier included.
  DocumentScanFilter Filter() const;
  int selection_group() const { return selection_group_; }
  // Set by a report that ends the program (a cancel in the by-amount report).
  void EndProgram() { end_program_ = true; }
  // The selection screen and its chain, until the user leaves it.
  virtual void RunChain();
  // The parts the listed documents' lines are made in (0: by their count).
  int line_parts() const { return line_parts_; }
  void set_line_parts(int parts) { line_parts_ = parts; }
  // The documents whose lines are made at a time (0: kLinesPerBatch).
  std::size_t line_batch() const { return line_batch_; }
  void set_line_batch(std::size_t batch) { line_batch_ = batch; }

 private:
  void ClearFields();

  DocumentReportStyle style_;
  ReportScreen screen_;
  std::string tax_entry_ = " ";
  int tax_option_ = 1;
  std::string group_entry_ = " ";
  int selection_group_ = 1;
  bool end_program_ = false;
  int line_parts_ = 0;
  std::size_t line_batch_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_DOCUMENT_REPORT_PROGRAM_H_
