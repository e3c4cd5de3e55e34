/*
 * Builds the question chain of the model-screen reports and writes the title rows of their files.
 * The chain extends the range steps with totals, the spreadsheet choice and a step that runs the
 * report. Its steps hold one ReportScreen by reference, so that screen must outlive them.
 */
#include "reports/model_report.h"

#include <string>
#include <utility>

namespace compras::model_screen {

void Restart(ReportScreen& s) {
  ClearFields(s.screen());
  ReportSetup(s, true);
}

// Steps listed without a Back take ChainStep's default, which the test expects to be
// Back::kPrevious.
std::vector<ChainStep> RangeSteps(ReportScreen& s) {
  return {
      {[&s] { return AskReportWarehouse(s, kWarehousePrompt); }, Back::kEnd},
      {[&s] { return AskReportItemFrom(s, kItemFromPrompt); }, Back::kRestart},
      {[&s] { return AskReportItemTo(s, kItemToPrompt); }},
      {[&s] { return AskReportDateFrom(s, kDateFromPrompt); }},
      {[&s] { return AskReportDateTo(s, kDateToPrompt); }},
      {[&s] { return AskReportSelection(s, kSelectionPrompt); }},
  };
}

std::vector<ChainStep> Chain(ReportScreen& s, int notice_code, std::function<void()> run) {
  std::vector<ChainStep> steps = RangeSteps(s);
  steps.push_back({[&s] { return AskSelectionTotals(s, kTotalsPrompt); }});
  steps.push_back({[&s, notice_code] { return AskSpreadsheetOnly(s, kSpreadsheetPrompt, notice_code); }});
  // The closure owns `run`; both answers are set again whenever the step runs, just before the
  // confirmation.
  steps.push_back({[&s, run = std::move(run)] {
    // The fixed answers of these reports.
    s.selection.stock_option = "NO";
    s.selection.movement_type = "C";
    return ConfirmAndRunReport(s, run);
  }});
  return steps;
}

void WriteCsvTitleRows(SpreadsheetExport& csv, std::string_view title, std::string_view company_name,
                       const ReportSelection& sel, int title_fillers, int range_fillers) {
  csv.Write(CsvRow().Text(title).Fillers(title_fillers));
  csv.Write(CsvRow().Text(company_name).Fillers(title_fillers));
  // Five cells precede the fillers here, one in the rows above: with 11 and 7 fillers, 1 + 11 = 5
  // + 7 = 12 cells.
  csv.Write(CsvRow()
                .Text("Del " + sel.date_from_text + " al " + sel.date_to_text)
                .Single(sel.warehouse)
                .Text("")
                .Text("SEL")
                .Single(sel.selection)
                .Fillers(range_fillers));
}

}  // namespace compras::model_screen
