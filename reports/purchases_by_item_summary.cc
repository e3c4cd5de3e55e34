/*
 * Prints one line per purchased item, with its sums and costs, and writes the same rows to a
 * spreadsheet export. The selection chain leads to RunSummaryReport, and from there to
 * PrintReport, which works in two passes. The first walks the movements by item, filling a slot
 * per item and adding each amount to the paid, group and selection totals. The second turns the
 * finished slots into lines and rows, adding up the values at each cost as they are sent. Closing
 * totals come last, since they need both passes complete.
 */
#include "reports/purchases_by_item_summary.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/suite_programs.h"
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
constexpr std::string_view kReportCode = "CIR";
constexpr int kNoticeCode = 4;
// Each closing row fills all twelve columns, blanks included: the group rows are 1 blank, name, 3
// blanks, amount, percent and 5 blanks.
constexpr int kRowFields = 12;

constexpr std::string_view kBoxTop =
    "╒═══════╤════════════════════╤════╤═════════╤════╤════════════╤════════════╤════════════╤════════════╤════════════╤════════════╤═══════╕"_cp;
constexpr std::string_view kBoxTitles =
    "│ INSUMO│  NOMBRE DEL INSUMO │DOCS│ CANTIDAD│UNID│   IMPORTE  │  ULT COSTO │  PROMEDIO  │  MAS BAJO  │  MAS ALTO  │  VARIACION │ PORC% │"_cp;
constexpr std::string_view kBoxBottom =
    "└───────┴────────────────────┴────┴─────────┴────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴───────┘"_cp;

// The names of the first three item groups in the closing block, and as the
// spreadsheet writes them.
constexpr std::array<std::string_view, 3> kGroupNames = {"ALIMENTOS", "BEBIDAS", "SUMINISTROS"};
// Padded to the eleven characters of the longest name.
constexpr std::array<std::string_view, 3> kGroupCells = {"ALIMENTOS  ", "BEBIDAS    ", "SUMINISTROS"};

// Thirteen characters wide, the same as the step between the total columns at 51, 64, 77, 90 and
// 103, so neighbouring figures take up the whole width.
constexpr std::string_view kMoney = "##,###,###.##";

// The report totals, reset at the start of each run.
struct ReportTotals {
  // Grows during the walk, while the four values at cost below grow only as the item lines are
  // sent.
  double paid = 0;
  double at_last = 0;
  double at_average = 0;
  double at_lowest = 0;
  double at_highest = 0;
};

}  // namespace

PurchasesByItemSummary::PurchasesByItemSummary(Workstation& ws)
    : ItemReportProgram(ws, program_number::kL23com) {}

void PurchasesByItemSummary::RunChain() {
  ReportScreen& s = report_screen();
  DrawSelectionScreen(*this, kOptionTitle, model_screen::kLabels);
  auto restart = [&] {
    model_screen::Restart(s);
    // The walk only ever adds to these two member tables, so without the reset a second report
    // would start from the sums of the first.
    selection_totals_ = {};
    group_totals_ = {};
  };
  RunSelectionChain(model_screen::Chain(s, kNoticeCode, [this] { RunSummaryReport(); }), restart);
}

void PurchasesByItemSummary::RunSummaryReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); });
}

void PurchasesByItemSummary::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  // With only the file wanted, the rows are still written and the totals still made; just the
  // sending of print lines is left out.
  const bool printing = !sel.only_file();
  PageHeadingForm heading;
  heading.title = kReportTitle;
  heading.line6 = [&sel](PrintLine& line) { ModelHeadingLine6(line, sel); };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  heading.same_on_every_page = true;  // line 6 reads only the selection
  ReportPages pages(*this, std::move(heading), printing);
  ReportTotals totals;

  SpreadsheetExport csv(*this, kReportCode);
  model_screen::WriteCsvTitleRows(csv, kReportTitle, sign_on.company_name, sel, kRowFields - 1, 7);
  csv.Write(CsvRow()
                .Text("INSUMO")
                .Text("NOMBRE DEL INSUMO")
                .Text("DOCS")
                .Text("CANTIDAD")
                .Text("UNID")
                .Text("IMPORTE")
                .Text("ULT COSTO")
                .Text("PROMEDIO")
                .Text("MAS BAJO")
                .Text("MAS ALTO")
                .Text("VARIACION")
                .Text("PORC%"));
  PreparePrintProgress(screen());

  // Each item's sums are made as the walk goes by item; once the walk is
  // over, the items' lines and rows are made in runs by the parts and sent
  // in order as they are made, each line after its page break. The totals over all
  // items are added up movement by movement, in the order of the index.
  WalkedItems& walked = walked_;
  std::vector<int>& group_of = group_of_;
  // These are views, not copies, so the flag characters must stay alive until the last movement of
  // the item has been added.
  std::vector<std::string_view> selections_of;  // the selection flags of each item, when totalled
  const int totals_count = sel.totals_count;
  if (totals_count > 0) files.AskSelectionFlagsAhead();
  ItemWalkSteps steps;
  steps.reads_documents = false;  // the sums are of the movements alone
  // The three lists share the item number k as their index, so they must be sized together.
  steps.items = [&](std::size_t n) {
    walked.Resize(n);
    group_of.resize(n);
    if (totals_count > 0) selections_of.resize(n);
  };
  steps.begin = [&](std::size_t k, const PassingMovement& m) {
    walked.Begin(k, m);
    // The group number is the second and third characters of the item code, so '0' and '2' give 0
    // * 10 + 2 = 2. Both must be digits, because the result is used directly as an index into
    // group_totals_.
    group_of[k] = (m.item_code[1] - '0') * 10 + (m.item_code[2] - '0');
    if (totals_count > 0) selections_of[k] = m.selection_flags();
  };
  steps.add = [&](std::size_t k, const PassingMovement& m) { walked.Add(k, m); };
  // Reads the group and flags that begin stored for item k, so begin must have run for the item
  // first.
  steps.each = [&](std::size_t k, const ItemPassFigures& m) {
    pages.MarkReported();
    totals.paid += m.amount;
    // Only the selections whose totals close the report are added up.
    for (int n = 1; n <= totals_count; ++n) {
      // Selection n is flag n - 1 but total n. With three totals and flags "101", the movement
      // goes into totals 1 and 3, so one amount can count in several selections.
      if (selections_of[k][static_cast<std::size_t>(n - 1)] == '1') {
        selection_totals_[static_cast<std::size_t>(n)].quantity += m.quantity;
        selection_totals_[static_cast<std::size_t>(n)].amount += m.amount;
      }
    }
    Totals& group = group_totals_[static_cast<std::size_t>(group_of[k])];
    group.quantity += m.quantity;
    group.amount += m.amount;
  };
  steps.end = [&](std::size_t k) { walked.End(k); };
  WalkItemMovementIndexByItem(*this, index(), files, MovementFilter::Of(sel), steps);

  if (pages.anything_reported()) {
    const std::size_t ended = walked.ended();
    // Each item's values at its costs are found where its line is made,
    // and added up in the items' order as the lines are sent.
    std::vector<AtCosts>& at_costs = at_costs_;
    // Sized before any line is made, so that making item k only writes its own slot and never
    // moves the others.
    at_costs.resize(ended);
    SendRunsInTurn(
        ended, made_rooms_, line_making_.Options(printing),
        [&](std::size_t k, PrintLine* line, CsvRows& rows) {
          const PendingItem& pending = walked.item(k);
          const ItemFigures f = FiguresOf(pending.sums, walked.last_extreme_high(k));
          MakeSummaryItem(pending, f, line, rows);
          rows.EndRow();
          const ItemCostSums& item = pending.sums;
          // The item's whole quantity priced at each cost: 10 units with last 5, average 4.5,
          // lowest 4 and highest 6 give 50, 45, 40 and 60.
          at_costs[k] = {item.quantity * item.last_cost, item.quantity * f.average, item.quantity * f.lowest,
                         item.quantity * f.highest};
        },
        [&](const MadeRun& run) {
          SendLinesByPage(pages, run);
          // Added here rather than where the lines are made because sums of doubles depend on
          // their order, and runs arrive here in item order.
          for (std::size_t k = run.first; k < run.end; ++k) {
            totals.at_last += at_costs[k].last;
            totals.at_average += at_costs[k].average;
            totals.at_lowest += at_costs[k].lowest;
            totals.at_highest += at_costs[k].highest;
          }
        },
        [&csv](std::string_view rows) { csv.WriteRows(rows); });
    if (printing) {
      // The double strike mode is set before this line's text and changed back only after the text
      // of the next one, so the two lines belong together.
      pages.Send(PrintLine()
                     .Mode(kPrintModeCondensedDoubleStrike)
                     .At(51, FormatMask(kMoney, totals.paid))
                     .At(64, FormatMask(kMoney, totals.at_last))
                     .At(77, FormatMask(kMoney, totals.at_average))
                     .At(90, FormatMask(kMoney, totals.at_lowest))
                     .At(103, FormatMask(kMoney, totals.at_highest)));
      // What was paid less the value at last, lowest and highest cost; paying 1,000 for goods
      // worth 1,050 at last cost gives -50. The average column has no difference.
      pages.Send(PrintLine()
                     .At(63, FormatMask(kMoney, totals.paid - totals.at_last))
                     .At(89, FormatMask(kMoney, totals.paid - totals.at_lowest))
                     .At(102, FormatMask(kMoney, totals.paid - totals.at_highest))
                     .Mode(kPrintModeCondensed));
    }
    // Five blanks put the paid total under IMPORTE, the sixth column, and the values at cost
    // follow under their own titles.
    csv.Write(CsvRow()
                  .Fillers(5)
                  .Double(totals.paid)
                  .Double(totals.at_last)
                  .Double(totals.at_average)
                  .Double(totals.at_lowest)
                  .Double(totals.at_highest)
                  .Fillers(2));
    csv.Write(CsvRow()
                  .Fillers(6)
                  .Double(totals.paid - totals.at_last)
                  .Fillers(1)
                  .Double(totals.paid - totals.at_lowest)
                  .Double(totals.paid - totals.at_highest)
                  .Fillers(2));
    // Counts the total and difference lines just sent, as the page check further down relies on
    // the line counter.
    pages.AddLines(2);

    // The paid total divides every percentage below, so a zero total leaves out both the group and
    // the selection blocks.
    if (totals.paid != 0) {
      // The first three item groups.
      if (printing) {
        pages.EmptyLine();
        pages.AddLines(1);
      }
      csv.Write(CsvRow().Fillers(kRowFields));
      // Groups count from 1 in the totals and from 0 in the names. Amounts in other groups are not
      // listed, so these percentages need not reach 100.
      for (std::size_t g = 1; g <= kGroupNames.size(); ++g) {
        const double amount = group_totals_[g].amount;
        if (amount == 0) continue;
        // A group amount of 250 out of 1,000 paid gives 25.
        const double percent = amount * 100 / totals.paid;
        if (printing) {
          pages.Send(PrintLine()
                         .At(10, kGroupNames[g - 1])
                         .At(63, FormatMask("##,###,###.##      ####.#%", amount, percent)));
          pages.AddLines(1);
        }
        csv.Write(CsvRow().Fillers(1).Text(kGroupCells[g - 1]).Fillers(3).Double(amount).Double(percent).Fillers(5));
      }
      // The totals of selections 1 to n.
      const int n = sel.totals_count;
      if (n > 0) {
        if (printing) {
          pages.EmptyLine();
          pages.AddLines(1);
          // Keeps the selection lines on one page by asking room for all n, even though some may
          // be skipped below. A block that exactly fills the page stays on it.
          if (pages.line_counter() + n > kBodyLinesPerPage) {
            pages.ForceNewPage();
            pages.PageBreak();
          }
        }
        csv.Write(CsvRow().Fillers(kRowFields));
        for (int sn = 1; sn <= n; ++sn) {
          const std::string& name = report_screen().selection_names[static_cast<std::size_t>(sn - 1)];
          const Totals& t = selection_totals_[static_cast<std::size_t>(sn)];
          // A selection is left out when its name is empty or all spaces, or when its quantity
          // comes to zero. The test is on quantity, unlike the groups, which go by amount.
          if (name.find_first_not_of(' ') == std::string::npos || t.quantity == 0) continue;
          // Also a share of the whole paid total; as selections can overlap, their percentages may
          // add up to more than 100.
          const double percent = t.amount * 100 / totals.paid;
          if (printing) {
            pages.Send(PrintLine()
                           .At(7, FormatMask("##", sn))
                           .At(10, name)
                           .At(36, FormatMask("######.##", t.quantity))
                           .At(63, FormatMask(kMoney, t.amount))
                           .At(82, FormatMask("####.#%", percent)));
          }
          // The blanks keep the quantity under CANTIDAD and the amount under IMPORTE.
          csv.Write(CsvRow()
                        .Single(sn)
                        .Text(name)
                        .Fillers(1)
                        .Double(t.quantity)
                        .Fillers(1)
                        .Double(t.amount)
                        .Double(percent)
                        .Fillers(5));
          pages.AddLines(1);
        }
      }
    }
  }
  // Outside the check for reported movements, so a run that found nothing is finished here too.
  FinishReportPrinting(*this, pages, &csv);
}

}  // namespace compras
