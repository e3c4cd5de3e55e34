#include "reports/purchases_by_item_detail.h"

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/line_editor.h"
#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "platform/large_buffer.h"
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

const PromptForm kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas,  G=devoluciones.  Enter=C. ", kType,
                             kEditKindKeepBlank};
const PromptForm kStockPrompt{" Imprime existencias ?.  SI o NO.  Enter es NO. ", kStock};
const PromptForm kOnePerPagePrompt{" Imprime un solo insumo por hoja ?.  Si o NO.  Enter=NO. ", kOnePerPage};
const PromptForm kSpreadsheetPrompt{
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

// The masks of the quantity, cost and amount columns, read once.
const Mask& QuantityMask() {
  static const Mask mask("#########.##");
  return mask;
}
const Mask& CostMask() {
  static const Mask mask("#,###,###,###.##");
  return mask;
}
const Mask& AmountMask() {
  static const Mask mask("##,###,###,###.##");
  return mask;
}

// What the walk leaves of each passing movement and of each item; the
// lines and rows are made once the walk is over, in parts side by side,
// then sent in order with the page logic. The texts of the items point
// into the run's copies.
struct DetailPass {
  // In the run's copies: the document's invoice is read when the line is
  // made, in parts, not as the walk goes.
  std::string_view supplier_name, invoice;
  double quantity, unit_cost, amount;
  int document, supplier;
  std::array<char, 6> date;  // "aammdd"
  char type;
  bool transfer;

  static DetailPass Of(const PassingMovement& m) {
    DetailPass pass{m.supplier_name,   m.invoice_number, m.quantity, m.unit_cost,     m.amount,
                    m.document_number, m.supplier_number, {},        m.movement_type, m.transfer};
    pass.date.fill(' ');
    m.date.copy(pass.date.data(), pass.date.size());
    return pass;
  }
};

// The passes kept, in room for every movement of the index: large memory,
// a few large pages rather than many small ones, never moved while it
// fills. Its pages are taken before the walk, in parts side by side: taken
// as the passes fill them, each would be cleared by the system in the
// walk's own thread, one after the other, tens of megabytes for a year.
class KeptPasses {
 public:
  KeptPasses(std::size_t room, int parts) : room_(LargeArray<DetailPass>::ForOverwrite(room)) {
    constexpr std::size_t kPage = 4096;
    auto* const bytes = reinterpret_cast<volatile unsigned char*>(room_.data());
    const std::uint64_t pages = (room_.size() * sizeof(DetailPass) + kPage - 1) / kPage;
    RunInParts(parts > 0 ? parts : WorkParts(pages, 256), pages, [&](int, std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t page = begin; page < end; ++page) bytes[page * kPage] = 0;
    });
  }
  // The walk hands on one movement per index record at most.
  void Add(const DetailPass& pass) {
    if (size_ == room_.size()) throw std::length_error("more passing movements than index records");
    room_[size_++] = pass;
  }
  std::size_t size() const { return size_; }
  std::span<const DetailPass> passes() const { return {room_.data(), size_}; }

 private:
  LargeArray<DetailPass> room_;
  std::size_t size_ = 0;
};

struct DetailItem {
  std::string_view code, name, unit;
  std::uint64_t item_record;
  std::size_t first, end;  // its passes
  ItemCostSums sums;
  double stock = 0, last_cost = 0;  // with the stock lines
};

// The stock of each item in warehouse `warehouse` in period `period` (the
// working month; 0 where the opening is not kept), and its last cost: the
// blocks of their records read side by side first.
void ReadItemStocks(MovementRunFiles& files, int warehouse, int period, std::vector<DetailItem>& items) {
  std::vector<std::uint64_t> records(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) records[i] = items[i].item_record;
  files.ReadItemAccumulators(records);
  for (DetailItem& item : items) {
    item.last_cost = files.ItemLastCost(item.item_record);
    item.stock = 0;
    if (period != 0) {
      const MovementRunFiles::StockFigures s = files.ItemStock(item.item_record, warehouse, period);
      if (s.opening != kUntrackedOpeningStock) item.stock = s.opening + s.entries - s.exits;
    }
  }
}

// The texts of a movement's line and row.
struct PassTexts {
  ReportDateChars date;
  std::string_view type_name;
  std::string_view type_letter;

  explicit PassTexts(const DetailPass& m)
      : date(ReportDateCharsOrBlank(std::string_view(m.date.data(), m.date.size()))),
        type_name(MovementTypeName(m.type, m.transfer)),
        type_letter(&m.type, 1) {}
};

// The printed lines of the passing movements, each with its line end.
MadeItemLines MakeMovementLines(std::span<const DetailPass> passes, int parts) {
  static const Mask kDocumentMask("#####");
  static const Mask kSupplierMask("####");
  return MakeItemLinesInParts(
      passes.size(), true,
      [&](std::size_t k, PrintLine* line, CsvRow&) {
        const DetailPass& m = passes[k];
        const PassTexts texts(m);
        line->Mode(kPrintModeCondensed)
            .At(1, texts.date.view())
            .At(13, kDocumentMask, m.document)
            .At(21, m.invoice)
            .At(29, texts.type_letter)
            .At(31, texts.type_name)
            .At(39, kSupplierMask, m.supplier)
            .At(44, m.supplier_name)
            .At(76, QuantityMask(), m.quantity)
            .At(89, CostMask(), m.unit_cost)
            .At(106, AmountMask(), m.amount);
      },
      {.parts = parts, .line_ends = true});
}

// The pieces of an item's lines, in the order of the item's pieces: its
// heading, its totals and, with the stock lines, its stock line.
enum ItemPiece : std::size_t { kItemHeading, kItemTotals, kItemStock };
std::size_t ItemPieceCount(bool with_stock) { return with_stock ? 3 : 2; }

// The stock of the warehouse in the working month, at the last cost.
double StockValue(const DetailItem& item) { return item.last_cost * item.stock; }

// The printed lines of the items' pieces, each with its line end.
MadeItemLines MakeItemPieces(const std::vector<DetailItem>& items, bool with_stock, int parts) {
  static const Mask kLinesMask("#####  Facturas");
  const std::size_t per_item = ItemPieceCount(with_stock);
  return MakeItemLinesInParts(
      items.size() * per_item, true,
      [&](std::size_t k, PrintLine* line, CsvRow&) {
        const DetailItem& item = items[k / per_item];
        switch (static_cast<ItemPiece>(k % per_item)) {
          case kItemHeading:
            line->Mode(kPrintModeItalicEmphasized).Text(item.code).At(13, item.name).At(60, item.unit);
            break;
          case kItemStock:
            line->Mode(kPrintModeCondensedDoubleStrike)
                .At(62, "EXISTENCIA:")
                .At(76, QuantityMask(), item.stock)
                .At(89, CostMask(), item.last_cost)
                .At(106, AmountMask(), StockValue(item))
                .Mode(kPrintModeCondensed);
            break;
          case kItemTotals: {
            const ItemCostSums& sums = item.sums;
            const double average = sums.AverageCost();
            line->Mode(kPrintModeCondensedDoubleStrike).At(38, kLinesMask, sums.lines);
            if (sums.quantity != 0) line->At(76, QuantityMask(), sums.quantity);
            if (average != 0) line->At(89, CostMask(), average);
            if (sums.amount != 0) line->At(106, AmountMask(), sums.amount);
            line->Mode(kPrintModeCondensed);
            break;
          }
        }
      },
      {.parts = parts, .line_ends = true});
}

// The row of ten fillers that opens each item's rows and closes the last.
void BlockStartRow(CsvRows& rows) { rows.Fillers(10).EndRow(); }

constexpr std::size_t kInvoicesAhead = 64;

// An item's rows in the file: the block start, its heading, its stock row
// with the stock lines, a row per passing movement and its totals.
void MakeItemRows(const DetailItem& item, std::span<const DetailPass> passes, bool with_stock, CsvRows& rows) {
  BlockStartRow(rows);
  rows.Text(item.code).Fillers(1).Text(item.name).Fillers(5).Text(item.unit).Fillers(1).EndRow();
  if (with_stock) {
    rows.Fillers(6).Text("EXISTENCIA:").Double(item.stock).Double(item.last_cost).Double(StockValue(item)).EndRow();
  }
  for (std::size_t k = item.first; k < item.end; ++k) {
    // The invoices lie at random in the copy of the documents, far from
    // the processor's caches: those of the movements a few rows on are
    // asked for now, so that they are there when their rows are made.
    if (k + kInvoicesAhead < passes.size()) __builtin_prefetch(passes[k + kInvoicesAhead].invoice.data());
    const DetailPass& m = passes[k];
    const PassTexts texts(m);
    rows.Text(texts.date.view())
        .Single(m.document)
        .Text(m.invoice)
        .Text(texts.type_letter)
        .Text(texts.type_name)
        .Single(m.supplier)
        .Text(m.supplier_name)
        .Double(m.quantity)
        .Double(m.unit_cost)
        .Double(m.amount)
        .EndRow();
  }
  const ItemCostSums& sums = item.sums;
  rows.Fillers(5)
      .Single(sums.lines)
      .Text("Facturas")
      .Double(sums.quantity)
      .Double(sums.AverageCost())
      .Double(sums.amount)
      .EndRow();
}

// Every item's rows, made in parts side by side, the parts cut by the
// items' rows.
void WriteItemRows(SpreadsheetExport& csv, const std::vector<DetailItem>& items,
                   std::span<const DetailPass> passes, bool with_stock, int parts) {
  const std::uint64_t item_rows = with_stock ? 4 : 3;
  csv.WriteInParts(
      items.size(),
      [&](std::size_t k) {
        const std::size_t first = k < items.size() ? items[k].first : passes.size();
        return first + k * item_rows;
      },
      [&](std::size_t k, CsvRows& rows) { MakeItemRows(items[k], passes, with_stock, rows); }, {.parts = parts});
}

// The items' lines on the pages: per item its heading (and stock line)
// after an empty line, kept together, then its movements a page at a time,
// then its totals; with `one_per_page` each later item starts a new page.
void PrintItems(ReportPages& pages, const std::vector<DetailItem>& items, std::span<const DetailPass> passes,
                bool with_stock, bool one_per_page, int parts) {
  const MadeItemLines movement_lines = MakeMovementLines(passes, parts);
  const MadeItemLines item_lines = MakeItemPieces(items, with_stock, parts);
  const std::size_t per_item = ItemPieceCount(with_stock);
  auto send_piece = [&](std::size_t k) {
    pages.SendLines(item_lines.Line(k));
    pages.AddLines(1);
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t piece = i * per_item;
    if (i > 0) {
      send_piece(piece - per_item + kItemTotals);
      if (one_per_page) pages.ForceNewPage();
    }
    if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
    pages.PageBreak();
    pages.EmptyLine();
    send_piece(piece + kItemHeading);
    if (with_stock) send_piece(piece + kItemStock);
    const std::size_t end = items[i].end;
    for (std::size_t k = items[i].first; k < end;) {
      const std::size_t page_end = k + pages.PageBreakForLines(end - k);
      for (std::size_t taken; k < page_end; k += taken) pages.SendLines(movement_lines.Lines(k, page_end, taken));
    }
  }
  send_piece((items.size() - 1) * per_item + kItemTotals);
}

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
  PageHeadingForm heading;
  heading.rule_width = 71;
  heading.page_column = 63;
  heading.title = kReportTitle;
  heading.title_column = 11;
  heading.centre_width = 71;
  heading.line6 = [&sel](PrintLine& line) { TypeHeadingLine6(line, sel, 83); };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  heading.same_on_every_page = true;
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

  // The walk: what it hands on is kept, each item with its sums.
  KeptPasses passes(static_cast<std::size_t>(index().count()), parts_);
  std::vector<DetailItem> detail_items;
  double report_lines = 0;
  double report_amount = 0;
  ItemGroupWalker items(last_extreme_high_);
  items.on_item_end = [&](const PendingItem& item) { detail_items.back().sums = item.sums; };
  items.on_add = [&](const PassingMovement& m) {
    pages.MarkReported();
    if (items.item().sums.lines == 1) {
      if (!detail_items.empty()) detail_items.back().end = passes.size();
      detail_items.push_back({m.item_code, m.item_name, m.purchase_unit, m.item_record, passes.size(), 0, {}});
    }
    passes.Add(DetailPass::Of(m));
    report_lines += 1;
    report_amount += m.amount;
  };
  if (parts_ > 0) files.set_parts(parts_);
  WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(sel),
                        [&items](const PassingMovement& m) { items.Pass(m); });

  if (pages.anything_reported()) {
    items.Finish();
    detail_items.back().end = passes.size();
    if (with_stock) ReadItemStocks(files, sel.warehouse, MovementMonth(sign_on.work_date), detail_items);
    WriteItemRows(csv, detail_items, passes.passes(), with_stock, parts_);
    if (printing) PrintItems(pages, detail_items, passes.passes(), with_stock, one_per_page, parts_);
    CsvRows block_end;
    BlockStartRow(block_end);
    csv.WriteRows(block_end.bytes());
    pages.EmptyLine();
    pages.Send(PrintLine()
                   .Mode(kPrintModeCondensedDoubleStrike)
                   .At(31, FormatMask("TOTAL: #####  Facturas", report_lines))
                   .At(106, AmountMask(), report_amount)
                   .Mode(kPrintModeCondensed));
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
