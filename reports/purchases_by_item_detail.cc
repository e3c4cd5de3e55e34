#include "reports/purchases_by_item_detail.h"

#include <span>
#include <string>
#include <vector>

#include "common/line_editor.h"
#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "platform/cp437.h"
#include "reports/annual_purchases_by_item.h"
#include "reports/item_groups.h"
#include "reports/model_report.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr std::string_view kOptionTitle = "Por insumo detalle";
constexpr std::string_view kReportTitle = "COMPRAS POR INSUMO";
constexpr std::string_view kReportCode = "CID";
constexpr int kNoticeCode = 3;
// The notices of the index build are followed by this many blanks.
constexpr int kIndexNoticeFill = 32;

constexpr std::string_view kBoxTop =
    "╒════════╤══════╤═════════╤═╤═══════╤════╤════════════════════════════════╤════════════╤════════════════╤════════════════╕"_cp;
constexpr std::string_view kBoxTitles =
    "│ FECHA  │  REG │ FACTURA │T│ TIPO  │ PRV│    NOMBRE DEL PROVEEDOR        │  CANTIDAD  │ COSTO UNITARIO │    EXTENSION   │"_cp;
constexpr std::string_view kBoxBottom =
    "└────────┴──────┴─────────┴─┴───────┴────┴────────────────────────────────┴────────────┴────────────────┴────────────────┘"_cp;

// The screen: the model's rows 7 to 15 and the detail's own fields.
constexpr std::size_t kRangeLabelCount = 6;
constexpr SelField kType{17, 17, 1, 20, 15};
constexpr SelField kStock{19, 16, 2};
constexpr SelField kOnePerPage{21, 16, 2};
constexpr SelField kSpreadsheet{21, 34, 1};

const PromptSpec kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas,  G=devoluciones.  Enter=C. ", kType,
                             kEditKindKeepBlank};
const PromptSpec kStockPrompt{" Imprime existencias ?.  SI o NO.  Enter es NO. ", kStock};
const PromptSpec kOnePerPagePrompt{" Imprime un solo insumo por hoja ?.  Si o NO.  Enter=NO. ", kOnePerPage};
const PromptSpec kSpreadsheetPrompt{
    " Solo generar archivo de excel: 1=generar  2=imprimir y generar  Enter=2. "_cp, kSpreadsheet};

std::vector<ScreenLabel> Labels() {
  std::vector<ScreenLabel> labels(model_screen::kLabels.begin(),
                                  model_screen::kLabels.begin() + kRangeLabelCount);
  labels.push_back({17, 2, "Tipo"});
  labels.push_back({19, 2, "Existencias"});
  labels.push_back({21, 2, "Brinco"});
  labels.push_back({21, 21, "Solo generar"});
  return labels;
}

constexpr std::string_view kQuantity = "#########.##";
constexpr std::string_view kCost = "#,###,###,###.##";
constexpr std::string_view kAmount = "##,###,###,###.##";

}  // namespace

PurchasesByItemDetail::PurchasesByItemDetail(Workstation& ws) : ItemReportProgram(ws, program_number::kL22com) {}

void PurchasesByItemDetail::RunChain() {
  ReportScreen& s = report_screen();
  const std::vector<ScreenLabel> labels = Labels();
  DrawSelectionScreen(*this, kOptionTitle, labels);
  ReportSelection& sel = s.selection;
  std::vector<ChainStep> steps = model_screen::RangeSteps(s);
  steps.push_back({[&s] { return AskMovementType(s, kTypePrompt, kReportTypeNames); }});
  steps.push_back({[&s, &sel] { return AskYesNo(s, kStockPrompt, sel.stock_option, "NO"); }});
  steps.push_back({[&s, &sel] { return AskYesNo(s, kOnePerPagePrompt, sel.one_item_per_page, "NO"); }});
  steps.push_back({[&s] { return AskSpreadsheetOnly(s, kSpreadsheetPrompt, kNoticeCode); }});
  steps.push_back({[this, &s] { return ConfirmAndRunReport(s, [this] { RunDetailReport(); }); }});
  RunSelectionChain(steps, [&s, &sel] {
    Screen& screen = s.screen();
    model_screen::ClearRangeFields(screen);
    ClearSelField(screen, kType);
    ClearSelField(screen, kStock);
    ClearSelField(screen, kOnePerPage);
    ClearSelField(screen, kSpreadsheet);
    ReportSetup(s, false);
    // Offered by their prompts at every pass.
    sel.movement_type = "C";
    sel.stock_option = "NO";
  });
}

void PurchasesByItemDetail::RunDetailReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); }, kIndexNoticeFill);
}

void PurchasesByItemDetail::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  const bool printing = !sel.only_file();
  const bool with_stock = sel.stock_option == "SI";
  const bool one_per_page = sel.one_item_per_page == "SI";
  PageHeadingSpec heading;
  heading.rule_width = 71;
  heading.page_column = 63;
  heading.title = kReportTitle;
  heading.title_column = 11;
  heading.centre_width = 71;
  heading.line6 = [&sel](PrintLine& line) {
    line.Mode(kPrintModeCondensed);
    line.At(28, sel.movement_type_name);
    line.At(45, FormatMask("ALM: # ", sel.warehouse)).Text(sel.warehouse_name);
    line.At(73, FormatMask("S:##", sel.selection));
    line.At(83, "del: ").Text(sel.date_from_text).Text(" al ").Text(sel.date_to_text);
  };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  ReportPages pages(*this, std::move(heading), printing);

  SpreadsheetExport csv(*this, kReportCode);
  csv.Write(CsvRow()
                .Text(kReportTitle)
                .Fillers(5)
                .Text("Del " + sel.date_from_text + " al " + sel.date_to_text)
                .Fillers(3));
  csv.Write(CsvRow().Text(sign_on.company_name).Fillers(9));
  csv.Write(CsvRow()
                .Fillers(1)
                .Single(sel.warehouse)
                .Text(sel.warehouse_name)
                .Fillers(1)
                .Text("SEL")
                .Single(sel.selection)
                .Fillers(4));
  csv.Write(CsvRow()
                .Text("FECHA")
                .Text("REG")
                .Text("FACTURA")
                .Text("T")
                .Text("TIPO")
                .Text("PRV")
                .Text("NOMBRE DEL PROVEEDOR")
                .Text("CANTIDAD")
                .Text("COSTO UNITARIO")
                .Text("EXTENSION"));
  PreparePrintProgress(screen());

  static const Mask kQuantityMask(kQuantity);
  static const Mask kCostMask(kCost);
  static const Mask kAmountMask(kAmount);
  static const Mask kDocumentMask("#####");
  static const Mask kSupplierMask("####");
  const int stock_period = MovementMonth(sign_on.work_date);
  double report_lines = 0;
  double report_amount = 0;
  PrintLine line;
  CsvRow row;

  auto item_totals = [&](const ItemCostSums& item) {
    const double average = item.AverageCost();
    if (printing) {
      line.Clear();
      line.Mode(kPrintModeCondensedDoubleStrike).At(38, FormatMask("#####  Facturas", item.lines));
      if (item.quantity != 0) line.At(76, kQuantityMask, item.quantity);
      if (average != 0) line.At(89, kCostMask, average);
      if (item.amount != 0) line.At(106, kAmountMask, item.amount);
      pages.Send(line.Mode(kPrintModeCondensed));
    }
    pages.AddLines(1);
    row.Clear();
    csv.Write(row.Fillers(5).Single(item.lines).Text("Facturas").Double(item.quantity).Double(average).Double(
        item.amount));
  };

  auto item_heading = [&](const PassingMovement& m) {
    if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
    csv.Write(CsvRow().Fillers(10));
    pages.PageBreak();
    if (printing) {
      pages.EmptyLine();
      pages.Send(PrintLine()
                     .Mode(kPrintModeItalicEmphasized)
                     .Text(m.item_code)
                     .At(13, m.item_name)
                     .At(60, m.purchase_unit));
    }
    csv.Write(CsvRow().Text(m.item_code).Fillers(1).Text(m.item_name).Fillers(5).Text(m.purchase_unit).Fillers(1));
    pages.AddLines(1);
    if (!with_stock) return;
    // The stock of the warehouse in the working month, at the last cost.
    const double last_cost = files.ItemLastCost(m.item_record);
    double stock = 0;
    if (stock_period != 0) {
      const MovementRunFiles::StockFigures s = files.ItemStock(m.item_record, sel.warehouse, stock_period);
      if (s.opening != kUntrackedOpeningStock) stock = s.opening + s.entries - s.exits;
    }
    const double value = last_cost * stock;
    if (printing) {
      pages.Send(PrintLine()
                     .Mode(kPrintModeCondensedDoubleStrike)
                     .At(62, "EXISTENCIA:")
                     .At(76, kQuantityMask, stock)
                     .At(89, kCostMask, last_cost)
                     .At(106, kAmountMask, value)
                     .Mode(kPrintModeCondensed));
    }
    pages.AddLines(1);
    csv.Write(CsvRow().Fillers(6).Text("EXISTENCIA:").Double(stock).Double(last_cost).Double(value));
  };

  ItemGroupWalker items(last_extreme_high_);
  items.on_item_end = [&](const PendingItem& item) {
    item_totals(item.sums);
    if (one_per_page) pages.ForceNewPage();
  };
  items.on_add = [&](const PassingMovement& m) {
    pages.MarkReported();
    if (items.item().sums.lines == 1) item_heading(m);
    pages.PageBreak();
    const std::string date_text = ReportDateTextOrBlank(m.date);
    const std::string_view type_name = MovementTypeName(m.movement_type, m.transfer);
    const std::string_view type_letter(&m.movement_type, 1);
    if (printing) {
      line.Clear();
      line.Mode(kPrintModeCondensed)
          .At(1, date_text)
          .At(13, kDocumentMask, m.document_number)
          .At(21, m.invoice_number)
          .At(29, type_letter)
          .At(31, type_name)
          .At(39, kSupplierMask, m.supplier_number)
          .At(44, m.supplier_name)
          .At(76, kQuantityMask, m.quantity)
          .At(89, kCostMask, m.unit_cost)
          .At(106, kAmountMask, m.amount);
      pages.Send(line);
    }
    row.Clear();
    csv.Write(row.Text(date_text)
                  .Single(m.document_number)
                  .Text(m.invoice_number)
                  .Text(type_letter)
                  .Text(type_name)
                  .Single(m.supplier_number)
                  .Text(m.supplier_name)
                  .Double(m.quantity)
                  .Double(m.unit_cost)
                  .Double(m.amount));
    report_lines += 1;
    report_amount += m.amount;
  };

  WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(sel),
                        [&items](const PassingMovement& m) { items.Pass(m); });

  if (pages.anything_reported()) {
    if (items.pending()) item_totals(items.item().sums);
    csv.Write(CsvRow().Fillers(10));
    if (printing) {
      pages.EmptyLine();
      pages.Send(PrintLine()
                     .Mode(kPrintModeCondensedDoubleStrike)
                     .At(31, FormatMask("TOTAL: #####  Facturas", report_lines))
                     .At(106, kAmountMask, report_amount)
                     .Mode(kPrintModeCondensed));
    }
    pages.AddLines(2);
    csv.Write(CsvRow()
                  .Fillers(4)
                  .Text("TOTAL:")
                  .Single(report_lines)
                  .Text("Facturas")
                  .Fillers(2)
                  .Double(report_amount));
  }
  FinishReportPrinting(*this, pages, &csv);
}

}  // namespace compras
