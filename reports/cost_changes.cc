#include "reports/cost_changes.h"

#include <algorithm>
#include <string>

#include "common/item_code.h"
#include "common/masks.h"
#include "common/money.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/records/item_record.h"
#include "platform/cp437.h"
#include "reports/item_groups.h"
#include "reports/model_report.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr std::string_view kOptionTitle = "Cambios en costos";
constexpr std::string_view kReportTitle = "CAMBIOS EN COSTOS";
constexpr std::string_view kReportCode = "CAM";
constexpr int kRowFields = 12;

constexpr std::string_view kBoxTop =
    "╒═══════╤══════════╤════════════════════════════════════╤══════════╤═════════╤═══╤══════════╤═════════╤═══╤══════════╤═══════╤════╕"_cp;
constexpr std::string_view kBoxTitles =
    "│NUMERO │REFERENCIA│       D E S C R I P C I O N        │ ANTERIOR │  FECHA  │PRV│  ACTUAL  │  FECHA  │PRV│DIFERENCIA│ PORC% │UNID│"_cp;
constexpr std::string_view kBoxBottom =
    "└───────┴──────────┴────────────────────────────────────┴──────────┴─────────┴───┴──────────┴─────────┴───┴──────────┴───────┴────┘"_cp;

// The selection screen: the model's rows 7 to 15.
constexpr std::size_t kLabelCount = 6;

// The date, cost and supplier of one passing movement (the date in the
// run's copy: its text is made only for an item that is listed).
struct CostPoint {
  std::string_view date;
  double cost = 0;
  int supplier = 0;

  void Take(const PassingMovement& m) {
    date = m.date;
    cost = m.unit_cost;
    supplier = m.supplier_number;
  }
};

}  // namespace

double CostChangePercent(double first, double last) {
  if (first == 0) return 0;
  const double percent = (last - first) * 100 / first;
  return static_cast<double>(static_cast<float>(std::clamp(percent, -999.99, 9999.99)));
}

CostChanges::CostChanges(Workstation& ws) : ItemReportProgram(ws, program_number::kL12com) {}

void CostChanges::RunChain() {
  ReportScreen& s = report_screen();
  DrawSelectionScreen(*this, kOptionTitle, std::span(model_screen::kLabels).first(kLabelCount));
  std::vector<ChainStep> steps = model_screen::RangeSteps(s);
  steps.push_back({[this, &s] {
    s.selection.movement_type = "C";
    return ConfirmAndRunReport(s, [this] { RunCostChangesReport(); });
  }});
  RunSelectionChain(steps, [&s] {
    model_screen::ClearRangeFields(s.screen());
    ReportSetup(s, false);
  });
}

void CostChanges::RunCostChangesReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); });
}

void CostChanges::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  PageHeadingSpec heading;
  heading.rule_width = 77;
  heading.page_column = 69;
  heading.title = kReportTitle;
  heading.title_column = 14;
  heading.centre_width = 77;
  heading.line6 = [&sel](PrintLine& line) {
    line.Mode(kPrintModeCondensed);
    line.At(68, FormatMask("S:## ", sel.selection)).Text(sel.selection_name);
    line.At(91, "Del: ").Text(sel.date_from_text).Text(" al ").Text(sel.date_to_text);
  };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  heading.ends_in_normal = true;
  ReportPages pages(*this, std::move(heading), true);

  SpreadsheetExport csv(*this, kReportCode);
  csv.Write(CsvRow().Text(kReportTitle).Fillers(kRowFields - 1));
  csv.Write(CsvRow().Text(sign_on.company_name).Fillers(kRowFields - 1));
  csv.Write(CsvRow().Text("Del " + sel.date_from_text + " al " + sel.date_to_text).Fillers(kRowFields - 1));
  csv.Write(CsvRow()
                .Text("INSUMO")
                .Text("REFERENCIA")
                .Text("DESCRIPCION")
                .Text("ANTERIOR")
                .Text("FECHA")
                .Text("PRV")
                .Text("ACTUAL")
                .Text("FECHA")
                .Text("PRV")
                .Text("DIFERENCIA")
                .Text("PROC%")
                .Text("UNID"));
  PreparePrintProgress(screen());

  int listed = 0;
  std::string current_group = "00";
  const ValidItemSlots slots(dims);
  static const Mask kCostMask("###,###.##");
  static const Mask kSupplierMask("####");
  static const Mask kPercentMask("####.#%");

  // The item being gone through: its reference, its first and last points.
  std::string reference;
  int movements = 0;
  CostPoint first, last;

  auto print_item = [&](const PendingItem& item) {
    if (RoundToCents(first.cost) == RoundToCents(last.cost)) return;
    const std::string group = item.code.substr(1, 2);
    if (group != current_group) {
      current_group = group;
      const std::string title_code = item.code.substr(0, 3) + "0001";
      if (const std::uint64_t title = slots.RecordOf(title_code.data()); title != 0) {
        const std::span<const std::uint8_t> head = files.items().Record(title);
        const std::string_view name(reinterpret_cast<const char*>(head.data()) + offsetof(ItemRecord, name),
                                    sizeof(ItemRecord::name));
        if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.set_line_counter(kBodyLinesPerPage);
        pages.PageBreak();
        pages.EmptyLine();
        pages.Send(PrintLine().Mode(kPrintModeEmphasized).At(13, name));
        pages.AddLines(1);
      }
    }
    pages.PageBreak();
    const std::string first_date = ReportDateTextOrBlank(first.date);
    const std::string last_date = ReportDateTextOrBlank(last.date);
    const double difference = last.cost - first.cost;
    const double percent = CostChangePercent(first.cost, last.cost);
    pages.Send(PrintLine()
                   .Mode(kPrintModeCondensed)
                   .At(3, item.code)
                   .At(11, std::string_view(reference).substr(0, 10))
                   .At(22, std::string_view(item.name).substr(0, 36))
                   .At(59, kCostMask, first.cost)
                   .At(70, first_date)
                   .At(79, kSupplierMask, first.supplier)
                   .At(84, kCostMask, last.cost)
                   .At(95, last_date)
                   .At(104, kSupplierMask, last.supplier)
                   .At(109, kCostMask, difference)
                   .At(120, kPercentMask, percent)
                   .At(128, item.unit));
    ++listed;
    csv.Write(CsvRow()
                  .Text(item.code)
                  .Text(reference)
                  .Text(item.name)
                  .Double(first.cost)
                  .Text(first_date)
                  .Single(first.supplier)
                  .Double(last.cost)
                  .Text(last_date)
                  .Single(last.supplier)
                  .Double(difference)
                  .Single(percent)
                  .Text(item.unit));
  };

  ItemGroupWalker items(last_extreme_high_);
  items.on_item_end = print_item;
  items.on_new_item = [&](const PendingItem&) {
    // Keeps a new item off the last three counted lines of a page, listed
    // or not.
    if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
    movements = 0;
  };
  items.on_add = [&](const PassingMovement& m) {
    pages.MarkReported();
    if (movements++ == 0) {
      first.Take(m);
      reference.assign(files.ItemReference(m.item_record));
    }
    last.Take(m);
  };

  WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(sel),
                        [&items](const PassingMovement& m) { items.Pass(m); });

  if (pages.anything_reported()) {
    items.Finish();
    PrintLine count_line;
    count_line.Mode(kPrintModeCondensedDoubleStrike);
    if (listed > 0) count_line.At(3, FormatMask("TOTAL:       ##### INSUMOS", listed));
    pages.Send(count_line.Mode(kPrintModeCondensed));
    pages.AddLines(1);
  }
  FinishReportPrinting(*this, pages, &csv);
}

}  // namespace compras
