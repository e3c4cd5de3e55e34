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
#include "reports/summary_item_lines.h"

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
  heading.line6 = [&sel](PrintLine& line) { TypeHeadingLine6(line, sel, 83); };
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

  // What the walk leaves of each passing movement and of each item; the
  // lines and rows of the movements are made once the walk is over, in
  // parts side by side, then sent in order with the items' headings, stock
  // lines and totals. The texts point into the run's copies.
  struct DetailPass {
    std::string_view date;
    std::string_view invoice;
    std::string_view supplier_name;
    double quantity, unit_cost, amount;
    int document, supplier;
    char type;
    bool transfer;
  };
  struct DetailItem {
    std::string_view code, name, unit;
    std::uint64_t item_record;
    std::size_t first, end;  // its passes
    ItemCostSums sums;
  };
  std::vector<DetailPass> passes;
  std::vector<DetailItem> detail_items;
  // Room for every movement of the index: only the pages the passing ones
  // fill are ever touched, and the vector is never moved while it grows.
  passes.reserve(static_cast<std::size_t>(index().count()));

  auto item_heading = [&](const DetailItem& item) {
    if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
    csv.Write(CsvRow().Fillers(10));
    pages.PageBreak();
    if (printing) {
      pages.EmptyLine();
      pages.Send(PrintLine()
                     .Mode(kPrintModeItalicEmphasized)
                     .Text(item.code)
                     .At(13, item.name)
                     .At(60, item.unit));
    }
    csv.Write(CsvRow().Text(item.code).Fillers(1).Text(item.name).Fillers(5).Text(item.unit).Fillers(1));
    pages.AddLines(1);
    if (!with_stock) return;
    // The stock of the warehouse in the working month, at the last cost.
    const double last_cost = files.ItemLastCost(item.item_record);
    double stock = 0;
    if (stock_period != 0) {
      const MovementRunFiles::StockFigures s = files.ItemStock(item.item_record, sel.warehouse, stock_period);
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
  items.on_item_end = [&](const PendingItem& item) { detail_items.back().sums = item.sums; };
  items.on_add = [&](const PassingMovement& m) {
    pages.MarkReported();
    if (items.item().sums.lines == 1) {
      if (!detail_items.empty()) detail_items.back().end = passes.size();
      detail_items.push_back({m.item_code, m.item_name, m.purchase_unit, m.item_record, passes.size(), 0, {}});
    }
    passes.push_back({m.date, m.invoice_number, m.supplier_name, m.quantity, m.unit_cost, m.amount,
                      m.document_number, m.supplier_number, m.movement_type, m.transfer});
    report_lines += 1;
    report_amount += m.amount;
  };

  if (parts_ > 0) files.set_parts(parts_);
  WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(sel),
                        [&items](const PassingMovement& m) { items.Pass(m); });

  if (pages.anything_reported()) {
    items.Finish();
    detail_items.back().end = passes.size();
    const MadeItemLines made = MakeItemLinesInParts(
        passes.size(), printing,
        [&](std::size_t k, PrintLine* line, CsvRow& row) {
          const DetailPass& m = passes[k];
          const std::string date_text = ReportDateTextOrBlank(m.date);
          const std::string_view type_name = MovementTypeName(m.type, m.transfer);
          const std::string_view type_letter(&m.type, 1);
          if (line != nullptr) {
            line->Mode(kPrintModeCondensed)
                .At(1, date_text)
                .At(13, kDocumentMask, m.document)
                .At(21, m.invoice)
                .At(29, type_letter)
                .At(31, type_name)
                .At(39, kSupplierMask, m.supplier)
                .At(44, m.supplier_name)
                .At(76, kQuantityMask, m.quantity)
                .At(89, kCostMask, m.unit_cost)
                .At(106, kAmountMask, m.amount);
          }
          row.Text(date_text)
              .Single(m.document)
              .Text(m.invoice)
              .Text(type_letter)
              .Text(type_name)
              .Single(m.supplier)
              .Text(m.supplier_name)
              .Double(m.quantity)
              .Double(m.unit_cost)
              .Double(m.amount);
        },
        {.parts = parts_, .line_ends = true});
    for (std::size_t i = 0; i < detail_items.size(); ++i) {
      if (i > 0) {
        item_totals(detail_items[i - 1].sums);
        if (one_per_page) pages.ForceNewPage();
      }
      item_heading(detail_items[i]);
      // The item's movements a page at a time: the lines that go on one
      // page, then their rows.
      const std::size_t end = detail_items[i].end;
      for (std::size_t k = detail_items[i].first; k < end;) {
        const std::size_t page_end = k + pages.PageBreakForLines(end - k);
        std::size_t taken;
        for (std::size_t j = k; printing && j < page_end; j += taken) pages.SendLines(made.Lines(j, page_end, taken));
        for (; k < page_end; k += taken) csv.WriteRows(made.Rows(k, page_end, taken));
      }
    }
    item_totals(detail_items.back().sums);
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
