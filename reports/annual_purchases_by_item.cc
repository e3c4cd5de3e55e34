/*
 * Prints one line per item with its quantities by month and writes the same items to a spreadsheet
 * file, in two passes. The walk of the movement index fills walked_ and months_of_, both indexed
 * by the item's position k in the walk, and adds up the amount paid. Only after the walk are the
 * lines made from those tables and sent to the pages and the file, with the amount paid closing
 * both. The tables outlast a report, so an item's entry has to be cleared when the item begins.
 */
#include "reports/annual_purchases_by_item.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/numeric_value.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "platform/cp437.h"
#include "reports/item_groups.h"
#include "reports/made_runs.h"
#include "reports/model_report.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"
#include "reports/summary_item_lines.h"

namespace compras {

namespace {

using model_screen::kOptionTitle;
using model_screen::kReportTitle;
constexpr std::string_view kReportCode = "CIA";
constexpr int kNoticeCode = 5;
// Fields of the closing row, 14 fillers and the amount paid. Item rows are longer: 4 fields, 12
// months and the total make 17.
constexpr int kRowFields = 15;

constexpr std::string_view kBoxTop =
    "╒═══════╤═══════════════════════════════════╤════╤════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═══════╕"_cp;
constexpr std::string_view kBoxTitles =
    "│ INSUMO│         NOMBRE DEL INSUMO         │DOCS│UNID│ ENE │ FEB │ MAR │ ABR │ MAY │ JUN │ JUL │ AGO │ SEP │ OCT │ NOV │ DIC │ TOTAL │"_cp;
constexpr std::string_view kBoxBottom =
    "└───────┴───────────────────────────────────┴────┴────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴───────┘"_cp;

constexpr std::array<std::string_view, 12> kMonthTitles = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                                           "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};

// The total of an item's quantities by month.
double RowTotal(const std::array<double, 12>& months) {
  double total = 0;
  for (double q : months) total += q;
  return total;
}

}  // namespace

int MovementMonth(std::string_view date) {
  // The date must have at least four characters, since the third and fourth are read with no look
  // at the length. "13" passes the digit test and then gives 0, without trying the numeric value.
  const char tens = date[2], units = date[3];
  if (tens >= '0' && tens <= '1' && units >= '0' && units <= '9') {
    const int month = (tens - '0') * 10 + (units - '0');
    return month <= 12 ? month : 0;
  }
  // Anything else as the numeric value of the two characters reads it.
  const double month = NumericValue(date.substr(2, 2));
  return month >= 1 && month <= 12 && month == std::floor(month) ? static_cast<int>(month) : 0;
}

AnnualPurchasesByItem::AnnualPurchasesByItem(Workstation& ws) : ItemReportProgram(ws, program_number::kL24com) {}

void AnnualPurchasesByItem::RunChain() {
  ReportScreen& s = report_screen();
  DrawSelectionScreen(*this, kOptionTitle, model_screen::kLabels);
  RunSelectionChain(model_screen::Chain(s, kNoticeCode, [this] { RunAnnualReport(); }),
                    [&s] { model_screen::Restart(s); });
}

void AnnualPurchasesByItem::RunAnnualReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); });
}

void AnnualPurchasesByItem::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  const bool printing = !sel.only_file();
  PageHeadingForm heading;
  heading.title = kReportTitle;
  heading.line6 = [&sel](PrintLine& line) { ModelHeadingLine6(line, sel); };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  heading.same_on_every_page = true;  // line 6 reads only the selection
  ReportPages pages(*this, std::move(heading), printing);
  double paid = 0;

  SpreadsheetExport csv(*this, kReportCode);
  model_screen::WriteCsvTitleRows(csv, kReportTitle, sign_on.company_name, sel, kRowFields - 1, 10);
  CsvRow titles;
  titles.Text("INSUMO").Text("NOMBRE DEL INSUMO").Text("DOCS").Text("UNID");
  for (std::string_view month : kMonthTitles) titles.Text(month);
  csv.Write(titles.Text("TOTAL"));
  PreparePrintProgress(screen());

  // Each item's sums and months are made as the walk goes by item; the
  // amount paid is added up movement by movement, in the order of the index.
  WalkedItems& walked = walked_;
  std::vector<std::array<double, 12>>& months_of = months_of_;
  ItemWalkSteps steps;
  steps.reads_documents = false;  // the sums are of the movements alone
  steps.items = [&](std::size_t n) {
    walked.Resize(n);
    months_of.resize(n);
  };
  steps.begin = [&](std::size_t k, const PassingMovement& m) {
    walked.Begin(k, m);
    // resize keeps the elements that are already there, so without this an item would start with
    // the months that an earlier report left at the same k.
    months_of[k] = {};
  };
  steps.add = [&](std::size_t k, const PassingMovement& m) {
    walked.Add(k, m);
    // The movement is already in the item's figures by now; only its month is in question. The
    // index is month - 1, so 0 must not get through.
    if (const int month = MovementMonth(m.date); month != 0) {
      months_of[k][static_cast<std::size_t>(month - 1)] += m.quantity;
    }
  };
  steps.each = [&](std::size_t, const ItemPassFigures& m) {
    pages.MarkReported();
    paid += m.amount;
  };
  steps.end = [&](std::size_t k) { walked.End(k); };
  WalkItemMovementIndexByItem(*this, index(), files, MovementFilter::Of(sel), steps);

  // When no movement passed, there are no item lines and no closing row, but the report is still
  // finished below.
  if (pages.anything_reported()) {
    const std::size_t ended = walked.ended();
    static const Mask kLinesMask("####");
    static const Mask kMonthMask("######");
    static const Mask kTotalMask("#######");
    SendRunsInTurn(
        ended, made_rooms_, line_making_.Options(printing),
        [&](std::size_t k, PrintLine* line, CsvRows& row) {
          const PendingItem& item = walked.item(k);
          const std::array<double, 12>& months = months_of[k];
          const double total = RowTotal(months);
          // The line can be null, and then only the spreadsheet row is made.
          if (line != nullptr) {
            line->Mode(kPrintModeCondensed).At(3, item.code).At(11, std::string_view(item.name).substr(0, 35));
            if (item.sums.lines != 0) line->At(47, kLinesMask, item.sums.lines);
            line->At(52, item.unit);
            for (int m = 1; m <= 12; ++m) {
              const double q = months[static_cast<std::size_t>(m - 1)];
              // January stands at 56 and December at 122, each six wide like its mask, so the
              // figures sit side by side up to the total at 128. A month of zero stays blank here
              // but is written as 0 in the spreadsheet.
              if (q != 0) line->At(50 + 6 * m, kMonthMask, q);
            }
            if (total != 0) {
              line->At(128, kTotalMask, total);
            } else {
              line->Column(118);
            }
          }
          row.Text(item.code).Text(item.name).Single(item.sums.lines).Text(item.unit);
          for (double q : months) row.Double(q);
          row.Double(total).EndRow();
        },
        [&pages](const MadeRun& run) { SendLinesByPage(pages, run); },
        [&csv](std::string_view rows) { csv.WriteRows(rows); });
    // The amount paid stands under the quantity columns, on a line that is
    // not counted.
    pages.SendEndedByFill(PrintLine().Mode(kPrintModeCondensedDoubleStrike).At(122, FormatMask("##,###,###.##", paid)));
    csv.Write(CsvRow().Fillers(kRowFields - 1).Double(paid));
  }
  FinishReportPrinting(*this, pages, &csv);
}

}  // namespace compras
