#include "reports/purchases_by_item_summary.h"

#include <string>

#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr std::string_view kOptionTitle = "Por insumo resumen";
constexpr std::string_view kReportTitle = "COMPRAS POR INSUMO";
constexpr std::string_view kReportCode = "CIR";
constexpr int kNoticeCode = 4;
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
constexpr std::array<std::string_view, 3> kGroupCells = {"ALIMENTOS  ", "BEBIDAS    ", "SUMINISTROS"};

constexpr std::string_view kMoney = "##,###,###.##";
// The lowest cost of an item is followed down from this value.
constexpr double kNoLowestCost = 999999999;
// The percentage is a single-precision value held within these bounds.
constexpr double kPercentBound = 9999.9;

double AsSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

// The item being added up: what its first passing movement named, and its
// sums.
struct PendingItem {
  bool pending = false;
  std::string code;
  std::string name;  // 45
  std::string unit;  // 4
  double lines = 0;  // single precision, as a count
  double quantity = 0;
  double amount = 0;
  double last_cost = 0;
  double lowest_cost = kNoLowestCost;
  double highest_cost = 0;
};

// The report totals, reset at the start of each run.
struct ReportTotals {
  double paid = 0;
  double at_last = 0;
  double at_average = 0;
  double at_lowest = 0;
  double at_highest = 0;
};

// A money column printed only when its value is not 0.
void MoneyAt(PrintLine& line, int column, double value) {
  if (value != 0) line.At(column, FormatMask(kMoney, value));
}

}  // namespace

PurchasesByItemSummary::PurchasesByItemSummary(Workstation& ws)
    : ItemReportProgram(ws, program_number::kL23com) {}

void PurchasesByItemSummary::RunChain() {
  ReportScreen& s = report_screen();
  DrawSelectionScreen(*this, kOptionTitle, model_screen::kLabels);
  auto restart = [&] {
    model_screen::ClearFields(s.screen());
    ReportSetup(s, true);
    selection_totals_ = {};
    group_totals_ = {};
  };
  auto run = [&] { RunSummaryReport(); };
  const ChainStep chain[] = {
      {[&] { return AskReportWarehouse(s, model_screen::kWarehousePrompt); }, Back::kEnd},
      {[&] { return AskReportItemFrom(s, model_screen::kItemFromPrompt); }, Back::kRestart},
      {[&] { return AskReportItemTo(s, model_screen::kItemToPrompt); }},
      {[&] { return AskReportDateFrom(s, model_screen::kDateFromPrompt); }},
      {[&] { return AskReportDateTo(s, model_screen::kDateToPrompt); }},
      {[&] { return AskReportSelection(s, model_screen::kSelectionPrompt); }},
      {[&] { return AskSelectionTotals(s, model_screen::kTotalsPrompt); }},
      {[&] { return AskSpreadsheetOnly(s, model_screen::kSpreadsheetPrompt, kNoticeCode); }},
      {[&] {
         // The fixed answers of this report.
         s.selection.stock_option = "NO";
         s.selection.movement_type = "C";
         return ConfirmAndRunReport(s, run);
       }},
  };
  RunSelectionChain(chain, restart);
}

void PurchasesByItemSummary::RunSummaryReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); });
}

void PurchasesByItemSummary::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  const bool printing = !sel.only_file();
  PageHeadingSpec heading;
  heading.title = kReportTitle;
  heading.line6 = [&sel](PrintLine& line) { ModelHeadingLine6(line, sel); };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  ReportPages pages(*this, std::move(heading), printing);
  ReportTotals totals;
  PendingItem item;

  SpreadsheetExport csv(*this, kReportCode);
  csv.Write(CsvRow().Text(kReportTitle).Fillers(kRowFields - 1));
  csv.Write(CsvRow().Text(sign_on.company_name).Fillers(kRowFields - 1));
  csv.Write(CsvRow()
                .Text("Del " + sel.date_from_text + " al " + sel.date_to_text)
                .Single(sel.warehouse)
                .Text("")
                .Text("SEL")
                .Single(sel.selection)
                .Fillers(7));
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

  auto print_item = [&] {
    if (printing) pages.PageBreak();
    const double average = item.quantity != 0 ? item.amount / item.quantity : 0;
    const double lowest = item.lowest_cost == kNoLowestCost ? 0 : item.lowest_cost;
    const double highest = item.highest_cost;
    double variation = 0;
    double percent = 0;
    if (last_extreme_high_) {
      variation = highest - lowest;
      percent = lowest != 0 ? variation * 100 / lowest : 0;
    } else {
      variation = lowest - highest;
      percent = highest != 0 ? variation * 100 / highest : 0;
    }
    percent = AsSingle(std::clamp(percent, -kPercentBound, kPercentBound));
    if (printing) {
      PrintLine line;
      line.Mode(kPrintModeCondensed).At(3, item.code).At(11, std::string_view(item.name).substr(0, 20));
      if (item.lines != 0) line.At(32, FormatMask("####", item.lines));
      if (item.quantity != 0) line.At(37, FormatMask("######.##", item.quantity));
      line.At(47, item.unit);
      MoneyAt(line, 51, item.amount);
      MoneyAt(line, 64, item.last_cost);
      MoneyAt(line, 77, average);
      MoneyAt(line, 90, lowest);
      MoneyAt(line, 103, highest);
      MoneyAt(line, 116, variation);
      if (percent != 0) line.At(129, FormatMask("#####.#%", percent));
      pages.Send(line);
    }
    totals.at_last += item.quantity * item.last_cost;
    totals.at_average += item.quantity * average;
    totals.at_lowest += item.quantity * lowest;
    totals.at_highest += item.quantity * highest;
    csv.Write(CsvRow()
                  .Text(item.code)
                  .Text(item.name)
                  .Single(item.lines)
                  .Double(item.quantity)
                  .Text(item.unit)
                  .Double(item.amount)
                  .Double(item.last_cost)
                  .Double(average)
                  .Double(lowest)
                  .Double(highest)
                  .Double(variation)
                  .Single(percent));
  };

  auto on_pass = [&](const PassingMovement& m) {
    if (!item.pending || m.item_code != item.code) {
      if (item.pending) print_item();
      item = PendingItem{};
      item.pending = true;
      item.code = std::string(m.item_code);
      item.name = std::string(m.item_name);
      item.unit = std::string(m.purchase_unit);
    }
    pages.MarkReported();
    item.lines += 1;
    item.quantity += m.quantity;
    item.amount += m.amount;
    totals.paid += m.amount;
    item.last_cost = m.unit_cost;
    if (m.unit_cost != 0) {
      if (m.unit_cost < item.lowest_cost) {
        item.lowest_cost = m.unit_cost;
        last_extreme_high_ = false;
      }
      if (m.unit_cost > item.highest_cost) {
        item.highest_cost = m.unit_cost;
        last_extreme_high_ = true;
      }
    }
    // Only the selections whose totals close the report are added up.
    for (int n = 1; n <= sel.totals_count; ++n) {
      if (m.InSelection(n)) {
        selection_totals_[static_cast<std::size_t>(n)].quantity += m.quantity;
        selection_totals_[static_cast<std::size_t>(n)].amount += m.amount;
      }
    }
    const int group = (m.item_code[1] - '0') * 10 + (m.item_code[2] - '0');
    group_totals_[static_cast<std::size_t>(group)].quantity += m.quantity;
    group_totals_[static_cast<std::size_t>(group)].amount += m.amount;
  };

  WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(sel), on_pass);

  if (pages.anything_reported()) {
    if (item.pending) print_item();
    if (printing) {
      pages.Send(PrintLine()
                     .Mode(kPrintModeCondensedDoubleStrike)
                     .At(51, FormatMask(kMoney, totals.paid))
                     .At(64, FormatMask(kMoney, totals.at_last))
                     .At(77, FormatMask(kMoney, totals.at_average))
                     .At(90, FormatMask(kMoney, totals.at_lowest))
                     .At(103, FormatMask(kMoney, totals.at_highest)));
      pages.Send(PrintLine()
                     .At(63, FormatMask(kMoney, totals.paid - totals.at_last))
                     .At(89, FormatMask(kMoney, totals.paid - totals.at_lowest))
                     .At(102, FormatMask(kMoney, totals.paid - totals.at_highest))
                     .Mode(kPrintModeCondensed));
    }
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
    pages.AddLines(2);

    if (totals.paid != 0) {
      // The first three item groups.
      if (printing) {
        pages.EmptyLine();
        pages.AddLines(1);
      }
      csv.Write(CsvRow().Fillers(kRowFields));
      for (std::size_t g = 1; g <= kGroupNames.size(); ++g) {
        const double amount = group_totals_[g].amount;
        if (amount == 0) continue;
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
          if (pages.line_counter() + n > kBodyLinesPerPage) {
            pages.ForceNewPage();
            pages.PageBreak();
          }
        }
        csv.Write(CsvRow().Fillers(kRowFields));
        for (int sn = 1; sn <= n; ++sn) {
          const std::string& name = report_screen().selection_names[static_cast<std::size_t>(sn - 1)];
          const Totals& t = selection_totals_[static_cast<std::size_t>(sn)];
          if (name.find_first_not_of(' ') == std::string::npos || t.quantity == 0) continue;
          const double percent = t.amount * 100 / totals.paid;
          if (printing) {
            pages.Send(PrintLine()
                           .At(7, FormatMask("##", sn))
                           .At(10, name)
                           .At(36, FormatMask("######.##", t.quantity))
                           .At(63, FormatMask(kMoney, t.amount))
                           .At(82, FormatMask("####.#%", percent)));
          }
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
  FinishReportPrinting(*this, pages, &csv);
}

}  // namespace compras
