#include "reports/purchases_by_item_summary.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/work_parts.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"
#include "reports/item_groups.h"
#include "reports/model_report.h"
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
// The percentage is a single-precision value held within these bounds.
constexpr double kPercentBound = 9999.9;

double AsSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

// The report totals, reset at the start of each run.
struct ReportTotals {
  double paid = 0;
  double at_last = 0;
  double at_average = 0;
  double at_lowest = 0;
  double at_highest = 0;
};

// The money columns' mask, read once.
const Mask& MoneyMask() {
  static const Mask mask(kMoney);
  return mask;
}

// A money column printed only when its value is not 0.
void MoneyAt(PrintLine& line, int column, double value) {
  if (value != 0) line.At(column, MoneyMask(), value);
}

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
  double percent = 0;  // single precision, within the bounds
};

ItemFigures FiguresOf(const EndedItem& ended) {
  const ItemCostSums& item = ended.item.sums;
  ItemFigures f;
  f.average = item.AverageCost();
  f.lowest = item.LowestCost();
  f.highest = item.highest_cost;
  if (ended.last_extreme_high) {
    f.variation = f.highest - f.lowest;
    f.percent = f.lowest != 0 ? f.variation * 100 / f.lowest : 0;
  } else {
    f.variation = f.lowest - f.highest;
    f.percent = f.highest != 0 ? f.variation * 100 / f.highest : 0;
  }
  f.percent = AsSingle(std::clamp(f.percent, -kPercentBound, kPercentBound));
  return f;
}

// The printed lines (without their CR LF) and spreadsheet rows (fields) of
// the items, one after the other in a buffer of each part.
class MadeItems {
 public:
  std::string_view Line(std::size_t k) const { return Piece(lines_, k); }
  std::string_view Row(std::size_t k) const { return Piece(rows_, k); }

 private:
  friend MadeItems MakeItemLinesAndRows(const std::vector<EndedItem>& ended, bool printing);
  struct Part {
    std::string bytes;
    std::vector<std::size_t> ends;  // of each item's piece in bytes
    std::size_t first = 0;          // the part's first item
  };
  static std::string_view Piece(const std::vector<Part>& parts, std::size_t k) {
    auto part = std::upper_bound(parts.begin(), parts.end(), k,
                                 [](std::size_t item, const Part& p) { return item < p.first; }) - 1;
    const std::size_t j = k - part->first;
    const std::size_t begin = j == 0 ? 0 : part->ends[j - 1];
    return std::string_view(part->bytes).substr(begin, part->ends[j] - begin);
  }
  std::vector<Part> lines_, rows_;
};

MadeItems MakeItemLinesAndRows(const std::vector<EndedItem>& ended, bool printing) {
  static const Mask kLinesMask("####");
  static const Mask kQuantityMask("######.##");
  static const Mask kPercentMask("#####.#%");
  const int parts = WorkParts(ended.size(), 1024);
  MadeItems made;
  made.lines_.resize(static_cast<std::size_t>(parts));
  made.rows_.resize(static_cast<std::size_t>(parts));
  RunInParts(parts, ended.size(), [&](int p, std::uint64_t begin, std::uint64_t end) {
    MadeItems::Part lines;
    MadeItems::Part rows;
    lines.first = rows.first = static_cast<std::size_t>(begin);
    PrintLine line;
    CsvRow row;
    for (std::uint64_t k = begin; k < end; ++k) {
      const PendingItem& pending = ended[static_cast<std::size_t>(k)].item;
      const ItemCostSums& item = pending.sums;
      const ItemFigures f = FiguresOf(ended[static_cast<std::size_t>(k)]);
      if (printing) {
        line.Clear();
        line.Mode(kPrintModeCondensed).At(3, pending.code).At(11, std::string_view(pending.name).substr(0, 20));
        if (item.lines != 0) line.At(32, kLinesMask, item.lines);
        if (item.quantity != 0) line.At(37, kQuantityMask, item.quantity);
        line.At(47, pending.unit);
        MoneyAt(line, 51, item.amount);
        MoneyAt(line, 64, item.last_cost);
        MoneyAt(line, 77, f.average);
        MoneyAt(line, 90, f.lowest);
        MoneyAt(line, 103, f.highest);
        MoneyAt(line, 116, f.variation);
        if (f.percent != 0) line.At(129, kPercentMask, f.percent);
        lines.bytes += line.bytes();
      }
      lines.ends.push_back(lines.bytes.size());
      row.Clear();
      row.Text(pending.code)
          .Text(pending.name)
          .Single(item.lines)
          .Double(item.quantity)
          .Text(pending.unit)
          .Double(item.amount)
          .Double(item.last_cost)
          .Double(f.average)
          .Double(f.lowest)
          .Double(f.highest)
          .Double(f.variation)
          .Single(f.percent);
      rows.bytes += row.fields();
      rows.ends.push_back(rows.bytes.size());
    }
    made.lines_[static_cast<std::size_t>(p)] = std::move(lines);
    made.rows_[static_cast<std::size_t>(p)] = std::move(rows);
  });
  return made;
}

}  // namespace

PurchasesByItemSummary::PurchasesByItemSummary(Workstation& ws)
    : ItemReportProgram(ws, program_number::kL23com) {}

void PurchasesByItemSummary::RunChain() {
  ReportScreen& s = report_screen();
  DrawSelectionScreen(*this, kOptionTitle, model_screen::kLabels);
  auto restart = [&] {
    model_screen::Restart(s);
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
  const bool printing = !sel.only_file();
  PageHeadingSpec heading;
  heading.title = kReportTitle;
  heading.line6 = [&sel](PrintLine& line) { ModelHeadingLine6(line, sel); };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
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

  // Each item's sums are kept as the walk ends it; once the walk is over,
  // the items' lines and rows are made in parts side by side, then sent in
  // order, each line after its page break.
  ItemGroupWalker items(last_extreme_high_);
  std::vector<EndedItem> ended;
  items.on_item_end = [&](const PendingItem& pending) {
    ended.push_back(EndedItem{pending, last_extreme_high_});
  };
  items.on_add = [&](const PassingMovement& m) {
    pages.MarkReported();
    totals.paid += m.amount;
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

  WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(sel),
                        [&items](const PassingMovement& m) { items.Pass(m); });

  if (pages.anything_reported()) {
    items.Finish();
    const MadeItems made = MakeItemLinesAndRows(ended, printing);
    for (std::size_t k = 0; k < ended.size(); ++k) {
      const ItemCostSums& item = ended[k].item.sums;
      const ItemFigures f = FiguresOf(ended[k]);
      if (printing) {
        pages.PageBreak();
        pages.Send(made.Line(k));
      }
      totals.at_last += item.quantity * item.last_cost;
      totals.at_average += item.quantity * f.average;
      totals.at_lowest += item.quantity * f.lowest;
      totals.at_highest += item.quantity * f.highest;
      csv.Write(made.Row(k));
    }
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
