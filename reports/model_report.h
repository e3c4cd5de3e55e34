// What the reports on the model selection screen (purchases by item in
// summary, annual purchases by item) share: their selection chain and the
// title rows of their spreadsheet files.
#ifndef COMPRAS_REPORTS_MODEL_REPORT_H_
#define COMPRAS_REPORTS_MODEL_REPORT_H_

#include <functional>
#include <string_view>
#include <vector>

#include "reports/report_selection.h"
#include "reports/selection_steps.h"
#include "reports/spreadsheet.h"

namespace compras::model_screen {

// The option title and the report title of the reports on this screen.
inline constexpr std::string_view kOptionTitle = "Por insumo resumen";
inline constexpr std::string_view kReportTitle = "COMPRAS POR INSUMO";

// The blank fields and the chain setup (the selection names loaded), done at
// the start and at every restart of the chain.
void Restart(ReportScreen& s);

// The first steps of every item report's chain: warehouse (Esc ends the
// program), item from (Esc restarts), item to, date from, date to and
// selection.
std::vector<ChainStep> RangeSteps(ReportScreen& s);

// The chain of the model screen: warehouse (Esc ends the program), item from
// (Esc restarts), item to, date from, date to, selection, selection totals,
// the spreadsheet choice with the notice box of `notice_code`, and the run
// step for purchases without stock, which runs `run`.
std::vector<ChainStep> Chain(ReportScreen& s, int notice_code, std::function<void()> run);

// The three title rows of the spreadsheet file: `title` and the company
// name, each followed by `title_fillers` fillers; then "Del <date from> al
// <date to>", the warehouse, an empty text, "SEL", the selection and
// `range_fillers` fillers.
void WriteCsvTitleRows(SpreadsheetExport& csv, std::string_view title, std::string_view company_name,
                       const ReportSelection& sel, int title_fillers, int range_fillers);

}  // namespace compras::model_screen

#endif  // COMPRAS_REPORTS_MODEL_REPORT_H_
